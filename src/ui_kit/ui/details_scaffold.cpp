#include "ui_kit/ui/details_scaffold.h"

#include "ui_kit/ui/app_bar.h"
#include "ui_kit/ui/help_sheet.h"
#include "ui_kit/ui/loading_view.h"
#include "ui_kit/ui/no_scan_yet_view.h"
#include "ui_kit/ui/page_column.h"

#include <QEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace brenvik {

DetailsScaffoldFrame::DetailsScaffoldFrame(TextOf title, HelpTopic topic, QWidget* parent)
    : QWidget(parent), m_title(title), m_appBar(new AppBar(title, this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_appBar->addBackButton();
    m_appBar->addAction(new ScreenHelpButton(topic));
    column->addWidget(m_appBar);

    auto* bodyHost = new QWidget(this);
    m_stack = new QStackedLayout(bodyHost);
    m_loading = new LoadingView(QString(), bodyHost);
    m_noScan = new NoScanYetView([this] {
        if (m_scan) {
            m_scan();
        }
    }, bodyHost);
    m_content = new PageColumn(bodyHost);
    m_stack->addWidget(m_loading);
    m_stack->addWidget(m_noScan);
    m_stack->addWidget(m_content);
    column->addWidget(bodyHost, 1);
}

void DetailsScaffoldFrame::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        rebuild();
    }
}

void DetailsScaffoldFrame::showLoading()
{
    m_body = Body::loading;
    const AppLocalizations& l = localizationOf(this);
    m_loading->setMessage(l.loadingPrefix() + m_title(l) + QChar(0x2026));
    m_stack->setCurrentWidget(m_loading);
}

void DetailsScaffoldFrame::showNoScan()
{
    m_body = Body::noScan;
    m_stack->setCurrentWidget(m_noScan);
}

void DetailsScaffoldFrame::showContent(const QList<QWidget*>& parts)
{
    m_body = Body::content;
    m_content->clear();
    for (QWidget* part : parts) {
        m_content->column()->addWidget(part);
    }
    m_stack->setCurrentWidget(m_content);
}

} // namespace brenvik

#include "history/ui/history_page_frame.h"

#include "system/failure.h"
#include "ui_kit/ui/app_bar.h"
#include "ui_kit/ui/loading_view.h"
#include "ui_kit/ui/message_banner.h"
#include "ui_kit/ui/page_column.h"

#include <QEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace brenvik {

namespace {

// Replaces what `host` shows with `part`.
void replaceContent(QWidget* host, QWidget* part)
{
    QLayout* layout = host->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    layout->addWidget(part);
}

} // namespace

HistoryPageFrame::HistoryPageFrame(TextOf title, QWidget* parent)
    : QWidget(parent)
    , m_appBar(new AppBar(std::move(title), this))
{
    setAttribute(Qt::WA_StyledBackground);
    setSurface(this, Surface::page);
    m_frame = new QVBoxLayout(this);
    m_frame->setContentsMargins(0, 0, 0, 0);
    m_frame->setSpacing(0);
    m_frame->addWidget(m_appBar);

    auto* bodyHost = new QWidget(this);
    m_stack = new QStackedLayout(bodyHost);
    m_loading = new LoadingView(QString(), bodyHost);
    m_error = new QWidget(bodyHost);
    auto* errorColumn = new QVBoxLayout(m_error);
    errorColumn->setContentsMargins(20, 20, 20, 20);
    errorColumn->setAlignment(Qt::AlignTop);
    m_empty = new QWidget(bodyHost);
    new QVBoxLayout(m_empty);
    m_data = new PageColumn(bodyHost);
    m_stack->addWidget(m_loading);
    m_stack->addWidget(m_error);
    m_stack->addWidget(m_empty);
    m_stack->addWidget(m_data);
    m_frame->addWidget(bodyHost, 1);
}

void HistoryPageFrame::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        rebuild();
    }
}

void HistoryPageFrame::addAboveBody(QWidget* part)
{
    m_frame->insertWidget(m_frame->count() - 1, part);
}

void HistoryPageFrame::showLoading(const QString& message)
{
    m_body = Body::loading;
    m_loading->setMessage(message);
    m_stack->setCurrentWidget(m_loading);
}

void HistoryPageFrame::showError(std::exception_ptr error)
{
    m_body = Body::error;
    replaceContent(m_error, new MessageBanner(classifyProbeError(error, QStringLiteral("history")), {}, false));
    m_stack->setCurrentWidget(m_error);
}

void HistoryPageFrame::showEmpty(QWidget* view)
{
    m_body = Body::empty;
    replaceContent(m_empty, view);
    m_stack->setCurrentWidget(m_empty);
}

QVBoxLayout* HistoryPageFrame::showData()
{
    m_body = Body::data;
    m_data->clear();
    m_stack->setCurrentWidget(m_data);
    return m_data->column();
}

} // namespace brenvik

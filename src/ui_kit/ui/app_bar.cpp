#include "ui_kit/ui/app_bar.h"

#include "base/app_router.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace brenvik {

QToolButton* makeIconButton(Icon icon, TextOf tooltip, QWidget* parent, bool mirrorInRightToLeft)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setProperty("buttonStyle", QStringLiteral("icon"));
    button->setFixedSize(40, 40);
    setButtonIcon(button, icon, ThemeColor::text, 24, mirrorInRightToLeft);
    onLanguageChange(button, [button, tooltip = std::move(tooltip)] {
        const QString text = tooltip(localizationOf(button));
        button->setToolTip(text);
        button->setAccessibleName(text);
    });
    return button;
}

AppBar::AppBar(TextOf title, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("appBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);
    m_leading = new QWidget(this);
    m_leadingRow = new QHBoxLayout(m_leading);
    m_leadingRow->setContentsMargins(0, 0, 0, 0);
    m_leadingRow->addStretch();
    m_trailing = new QWidget(this);
    m_trailingRow = new QHBoxLayout(m_trailing);
    m_trailingRow->setContentsMargins(0, 0, 0, 0);
    m_trailingRow->setSpacing(4);
    m_trailingRow->addStretch();
    m_title = makeLabel(QString(), TextStyle::headline, this);
    m_title->setWordWrap(false);
    m_title->setAlignment(Qt::AlignCenter);
    row->addWidget(m_leading);
    row->addWidget(m_title, 1);
    row->addWidget(m_trailing);
    setFixedHeight(56);
    onLanguageChange(this, [this, title = std::move(title)] { m_title->setText(title(localizationOf(this))); });
}

QToolButton* AppBar::addBackButton()
{
    QToolButton* back = makeIconButton(Icon::arrowBack, &AppLocalizations::backTooltip, m_leading, true);
    connect(back, &QToolButton::clicked, this, [this] { goBackOrHome(this); });
    addLeadingAction(back);
    return back;
}

void AppBar::addLeadingAction(QWidget* action)
{
    action->setParent(m_leading);
    m_leadingRow->insertWidget(0, action);
    balance();
}

void AppBar::addAction(QWidget* action)
{
    action->setParent(m_trailing);
    m_trailingRow->addWidget(action);
    balance();
}

QString AppBar::title() const
{
    return m_title->screenText();
}

// Both sides take the width of the wider one, so the title sits in the middle.
void AppBar::balance()
{
    m_leading->setMinimumWidth(0);
    m_trailing->setMinimumWidth(0);
    const int side = qMax(m_leading->sizeHint().width(), m_trailing->sizeHint().width());
    m_leading->setMinimumWidth(side);
    m_trailing->setMinimumWidth(side);
}

void AppBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    balance();
}

} // namespace brenvik

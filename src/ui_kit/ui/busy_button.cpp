#include "ui_kit/ui/busy_button.h"

#include "ui_kit/ui/progress_spinner.h"

#include <QEvent>
#include <QStyle>
#include <QStyleOptionButton>

namespace brenvik {

BusyButton::BusyButton(const QString& label, Icon icon, std::function<void()> action, QWidget* parent)
    : QPushButton(label, parent), m_icon(icon), m_spinner(new ProgressSpinner(16, 2, this))
{
    setIconSize(QSize(18, 18));
    m_spinner->hide();
    connect(this, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    refreshIcon();
}

void BusyButton::setBusy(bool busy)
{
    m_busy = busy;
    refreshIcon();
}

void BusyButton::refreshIcon()
{
    // The spinner stands where the icon would be; an empty icon of the same
    // size keeps the label from moving.
    if (m_busy) {
        QPixmap blank(iconSize());
        blank.fill(Qt::transparent);
        setIcon(QIcon(blank));
        m_spinner->setColor(palette().color(QPalette::ButtonText));
        placeSpinner();
        m_spinner->show();
    } else {
        m_spinner->hide();
        setIcon(makeIcon(m_icon, palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText)));
    }
}

void BusyButton::placeSpinner()
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const int textWidth = fontMetrics().horizontalAdvance(text());
    const int total = iconSize().width() + 4 + textWidth;
    int x = contents.center().x() - total / 2;
    if (layoutDirection() == Qt::RightToLeft) {
        x = contents.center().x() + total / 2 - m_spinner->width();
    }
    m_spinner->move(x, (height() - m_spinner->height()) / 2);
}

void BusyButton::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    placeSpinner();
}

void BusyButton::changeEvent(QEvent* event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange
        || event->type() == QEvent::StyleChange || event->type() == QEvent::LayoutDirectionChange) {
        refreshIcon();
    }
}

} // namespace brenvik

#include "ui_kit/ui/status_chip.h"

#include "base/app_theme.h"
#include "ui_kit/screen_part_rules.h"
#include "ui_kit/ui/screen_text.h"

#include <QPainter>
#include <QPainterPath>

namespace brenvik {

namespace {
constexpr int kPadX = 10;
constexpr int kPadY = 5;
constexpr int kDot = 8;
constexpr int kIcon = 16;
constexpr int kGap = 6;
} // namespace

StatusChip::StatusChip(const QString& label, const QColor& color, QWidget* parent)
    : QWidget(parent), m_label(label), m_color(color)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    onLanguageChange(this, [this] {
        setAccessibleName(localizationOf(this).statusChipAccessible() + m_label);
    });
}

void StatusChip::setIcon(Icon icon)
{
    m_icon = icon;
    updateGeometry();
    update();
}

void StatusChip::setFillOpacity(double opacity)
{
    m_fillOpacity = opacity;
    update();
}

int StatusChip::markSize() const
{
    return m_icon ? kIcon : kDot;
}

QFont StatusChip::labelFont() const
{
    return faceFont(kChipFace, font());
}

QSize StatusChip::sizeHint() const
{
    const QFontMetrics metrics(labelFont());
    const int textWidth = metrics.horizontalAdvance(shownOnScreen(m_label, layoutDirection()));
    return { kPadX + markSize() + kGap + textWidth + kPadX, qMax(markSize(), metrics.height()) + 2 * kPadY };
}

void StatusChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(m_color, m_fillOpacity));
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int mark = markSize();
    const qreal markX = rtl ? width() - kPadX - mark : kPadX;
    if (m_icon) {
        painter.drawPixmap(
            QPointF(markX, (height() - mark) / 2.0), iconPixmap(*m_icon, m_color, mark, false, devicePixelRatioF()));
    } else {
        painter.setBrush(m_color);
        painter.drawEllipse(QRectF(markX, (height() - mark) / 2.0, mark, mark));
    }

    painter.setPen(m_color);
    painter.setFont(labelFont());
    const QRect textBox = rtl ? QRect(kPadX, 0, width() - 2 * kPadX - mark - kGap, height())
                              : QRect(kPadX + mark + kGap, 0, width() - 2 * kPadX - mark - kGap, height());
    // "8 GB" and "95%" keep their order inside an Arabic screen.
    QTextOption option(Qt::AlignVCenter | Qt::AlignLeft);
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(isLeftToRightValue(m_label) ? Qt::LeftToRight : layoutDirection());
    painter.drawText(textBox, shownOnScreen(m_label, option.textDirection()), option);
}

} // namespace brenvik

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

QFont StatusChip::labelFont() const
{
    QFont f = font();
    f.setPixelSize(13);
    f.setWeight(QFont::Bold);
    return f;
}

QSize StatusChip::sizeHint() const
{
    const QFontMetrics metrics(labelFont());
    const int textWidth = metrics.horizontalAdvance(m_label);
    return {kPadX + kDot + kGap + textWidth + kPadX, qMax(kDot, metrics.height()) + 2 * kPadY};
}

void StatusChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(m_color, 0.14));
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal dotX = rtl ? width() - kPadX - kDot : kPadX;
    painter.setBrush(m_color);
    painter.drawEllipse(QRectF(dotX, (height() - kDot) / 2.0, kDot, kDot));

    painter.setPen(m_color);
    painter.setFont(labelFont());
    const QRect textBox = rtl ? QRect(kPadX, 0, width() - 2 * kPadX - kDot - kGap, height())
                              : QRect(kPadX + kDot + kGap, 0, width() - 2 * kPadX - kDot - kGap, height());
    // "8 GB" and "95%" keep their order inside an Arabic screen.
    QTextOption option(Qt::AlignVCenter | Qt::AlignLeft);
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(isLeftToRightValue(m_label) ? Qt::LeftToRight : layoutDirection());
    painter.drawText(textBox, m_label, option);
}

} // namespace brenvik

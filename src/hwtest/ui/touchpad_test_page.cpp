#include "hwtest/ui/touchpad_test_page.h"

#include "base/app_localizations.h"
#include "base/app_theme.h"
#include "base/formatters.h"
#include "hwtest/ui/interactive_test_frame.h"
#include "ui_kit/ui/icons.h"
#include "ui_kit/ui/screen_text.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace brenvik {

CounterChip::CounterChip(QWidget* parent)
    : QFrame(parent)
{
    setSurface(this, Surface::outlined);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 6, 12, 6);
    row->setSpacing(6);
    m_icon = new IconView(Icon::radioButtonUnchecked, 18, this);
    row->addWidget(m_icon);
    m_text = makeLabel(QString(), TextStyle::body, this);
    m_text->setWordWrap(false);
    row->addWidget(m_text);
}

void CounterChip::setCount(const QString& label, int count)
{
    m_icon->setIcon(count > 0 ? Icon::checkCircle : Icon::radioButtonUnchecked);
    m_icon->setColor(count > 0 ? health::good : health::unknown);
    m_text->setText(label + QStringLiteral(" · ") + QString::number(count));
}

QString CounterChip::text() const
{
    return m_text->screenText();
}

TouchGridArea::TouchGridArea(TouchpadTestCounts& counts, QWidget* parent)
    : QWidget(parent)
    , m_counts(counts)
{
    // Cells are numbered from the left whatever the reading direction.
    setLayoutDirection(Qt::LeftToRight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TouchGridArea::mousePressEvent(QMouseEvent* event)
{
    // A touch arrives as a press of the primary button.
    m_counts.countPress(static_cast<unsigned>(event->button()));
    emit counted();
}

void TouchGridArea::mouseMoveEvent(QMouseEvent* event)
{
    // Moves reach the area while something is pressed, also outside it; a
    // hovering pointer lights nothing.
    if (event->buttons() != Qt::NoButton && m_counts.touch(touchCellIndex(event->position(), QSizeF(size())))) {
        update();
        emit counted();
    }
}

void TouchGridArea::wheelEvent(QWheelEvent* event)
{
    const int vertical = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->pixelDelta().y();
    if (vertical != 0) {
        m_counts.countWheel(vertical);
        emit counted();
    }
}

void TouchGridArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const double cellWidth = width() / double(kTouchGridColumns);
    const double cellHeight = height() / double(kTouchGridRows);
    const QColor touched = withOpacity(kBrandColor, 0.45);
    painter.setPen(QPen(QColor(0xBD, 0xBD, 0xBD), 1));
    for (int row = 0; row < kTouchGridRows; ++row) {
        for (int column = 0; column < kTouchGridColumns; ++column) {
            const QRectF cell(column * cellWidth, row * cellHeight, cellWidth, cellHeight);
            painter.fillRect(cell, QColor(0xEE, 0xEE, 0xEE));
            if (m_counts.touched.contains(row * kTouchGridColumns + column)) {
                painter.fillRect(cell, touched);
            }
            painter.drawRect(cell);
        }
    }
    // The outer edge, which the cells' own outlines leave just outside on the right and bottom.
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

TouchpadTestPage::TouchpadTestPage(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    setSurface(this, Surface::page);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, kTestBodyTopInset, 24, 16);
    column->setSpacing(12);

    auto* counters = new QHBoxLayout;
    counters->setSpacing(8);
    for (int i = 0; i < 5; ++i) {
        auto* chip = new CounterChip(this);
        counters->addWidget(chip);
        m_chips.append(chip);
    }
    counters->addSpacing(8);
    m_coverage = makeLabel(QString(), TextStyle::heading, this);
    m_coverage->setWordWrap(false);
    counters->addWidget(m_coverage);
    counters->addStretch();
    column->addLayout(counters);

    m_area = new TouchGridArea(m_counts, this);
    connect(m_area, &TouchGridArea::counted, this, &TouchpadTestPage::refresh);
    column->addWidget(m_area, 1);

    m_hint = makeLabel(QString(), TextStyle::body, this);
    m_hint->setStyleSheet(QStringLiteral("color: %1;").arg(health::unknown.name()));
    column->addWidget(m_hint);

    onLanguageChange(this, [this] { refresh(); });
}

void TouchpadTestPage::refresh()
{
    const AppLocalizations& l = localizationOf(this);
    const std::pair<QString, int> counts[] = {
        { l.touchpadLeft(), m_counts.left },
        { l.touchpadMiddle(), m_counts.middle },
        { l.touchpadRight(), m_counts.right },
        { l.touchpadWheelUp(), m_counts.wheelUp },
        { l.touchpadWheelDown(), m_counts.wheelDown },
    };
    for (int i = 0; i < m_chips.size(); ++i) {
        m_chips[i]->setCount(counts[i].first, counts[i].second);
    }
    m_coverage->setText(l.touchpadCoverageLead() + formatPercent(m_counts.coveragePercent()));
    m_coverage->setStyleSheet(m_counts.coverageIsGood() ? QStringLiteral("color: %1;").arg(health::good.name()) : QString());
    m_hint->setText(l.touchpadHint());
}

} // namespace brenvik

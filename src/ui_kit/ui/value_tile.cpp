#include "ui_kit/ui/value_tile.h"

#include "base/app_theme.h"
#include "ui_kit/screen_part_rules.h"
#include "ui_kit/ui/screen_text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace brenvik {

namespace {

constexpr int kMaxValueLines = 4;

} // namespace

ValueTile::ValueTile(const QString& label, const QString& value, Icon icon, const QString& note, std::optional<QColor> accent,
                     bool fillWidth, QWidget* parent)
    : QFrame(parent), m_label(label), m_value(value), m_note(note)
{
    setSurface(this, Surface::outlined);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(12);

    auto* iconView = new IconView(icon, 28, this);
    iconView->setColor(accent ? IconColor(*accent) : IconColor(ThemeColor::primary));
    row->addWidget(iconView, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    column->addWidget(makeLabel(label, TextStyle::label, this));
    column->addSpacing(4);

    m_valueLabel = new LineLimitedLabel(shownValue(), kMaxValueLines, this);
    setTextStyle(m_valueLabel, TextStyle::title);
    if (accent) {
        m_valueLabel->setStyleSheet(QStringLiteral("color: %1;").arg(accent->name()));
    }
    if (valueIsLeftToRight()) {
        m_valueLabel->setLayoutDirection(Qt::LeftToRight);
    }
    alignValue();
    column->addWidget(m_valueLabel);
    if (!m_note.isEmpty()) {
        column->addSpacing(2);
        column->addWidget(makeLabel(m_note, TextStyle::small, this));
    }
    // A tile stretched to its row's height keeps label and value at the top,
    // level with its neighbours'.
    column->addStretch(1);
    row->addLayout(column, 1);

    // The height follows the width: a value that wraps to more lines at a
    // narrow width must get them, whatever height was hinted at a wider one.
    QSizePolicy policy(fillWidth ? QSizePolicy::Expanding : QSizePolicy::Maximum, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    QString accessible = label + QStringLiteral(": ") + shownValue();
    if (!m_note.isEmpty()) {
        accessible += QStringLiteral(" — ") + m_note;
    }
    setAccessibleName(accessible);
}

void ValueTile::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) {
        alignValue();
    }
}

// A left-to-right value still starts at the screen's leading edge.
void ValueTile::alignValue()
{
    if (valueIsLeftToRight()) {
        m_valueLabel->setAlignment(Qt::AlignAbsolute | Qt::AlignTop
                                   | (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    }
}

QString ValueTile::shownValue() const
{
    return m_value.isEmpty() ? QStringLiteral("-") : m_value;
}

bool ValueTile::valueIsLeftToRight() const
{
    return isLeftToRightValue(shownValue());
}

} // namespace brenvik

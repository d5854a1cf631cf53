#include "ui_kit/ui/language_segments.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>

namespace brenvik {

LanguageSegments::LanguageSegments(QWidget* parent)
    : QWidget(parent)
    , m_arabic(new QPushButton(QStringLiteral("العربية"), this))
    , m_english(new QPushButton(QStringLiteral("English"), this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    for (auto [button, code] : {std::pair {m_arabic, QStringLiteral("ar")}, std::pair {m_english, QStringLiteral("en")}}) {
        button->setCheckable(true);
        button->setProperty("buttonStyle", QStringLiteral("segment"));
        group->addButton(button);
        row->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, code] {
            m_selected = code;
            emit chosen(code);
        });
    }
    shapeEnds();
}

void LanguageSegments::setSelected(const QString& code)
{
    m_selected = code == QLatin1String("ar") ? QStringLiteral("ar") : QStringLiteral("en");
    segment(m_selected)->setChecked(true);
}

QPushButton* LanguageSegments::segment(const QString& code) const
{
    return code == QLatin1String("ar") ? m_arabic : m_english;
}

void LanguageSegments::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) {
        shapeEnds();
    }
}

// The rounded ends belong to whichever segment stands outermost on that side.
void LanguageSegments::shapeEnds()
{
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    for (auto [button, side] : {std::pair {rightToLeft ? m_english : m_arabic, "first"},
                                std::pair {rightToLeft ? m_arabic : m_english, "last"}}) {
        button->setProperty("segment", QString::fromLatin1(side));
        button->style()->unpolish(button);
        button->style()->polish(button);
    }
}

} // namespace brenvik

#include "history/ui/history_parts.h"

#include "base/app_theme.h"
#include "ui_kit/ui/screen_text.h"

#include <QPainter>
#include <QVBoxLayout>

namespace brenvik {

GradeBadge::GradeBadge(const QString& text, const QColor& color, double tint, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_color(color)
    , m_tint(tint)
{
    setFixedSize(sizeHint());
    setAccessibleName(text);
}

void GradeBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(m_color, m_tint));
    painter.drawEllipse(rect());
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(m_color);
    // A grade reads the same on every screen: "A+", never "+A".
    painter.setLayoutDirection(Qt::LeftToRight);
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}

EmptyStateView::EmptyStateView(Icon icon, const QString& title, const QString& text, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(12);
    column->addStretch();
    auto* picture = new IconView(icon, 64, this);
    picture->setColor(ThemeColor::secondaryText);
    column->addWidget(picture, 0, Qt::AlignHCenter);
    ScreenLabel* heading = makeLabel(title, TextStyle::title, this);
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    ScreenLabel* body = makeLabel(text, TextStyle::secondary, this);
    body->setAlignment(Qt::AlignCenter);
    column->addWidget(body);
    column->addStretch();
}

void EmptyStateView::addAction(QWidget* action)
{
    auto* column = static_cast<QVBoxLayout*>(layout());
    column->insertWidget(column->count() - 1, action, 0, Qt::AlignHCenter);
}

SectionHeader::SectionHeader(const QString& text, QWidget* parent)
    : ScreenLabel(text, parent)
{
    setWordWrap(true);
    setTextStyle(this, TextStyle::title);
}

} // namespace brenvik

#include "programs/ui/list_card.h"

#include "ui_kit/ui/screen_text.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace brenvik {

ListCard::ListCard(const Content& content, QWidget* parent)
    : QFrame(parent), m_title(content.title), m_subtitle(content.subtitle)
{
    if (content.outlined) {
        setSurface(this, Surface::outlined);
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(content.outlined ? 16 : 4, 12, content.outlined ? 16 : 4, 12);
    row->setSpacing(12);
    if (content.icon) {
        auto* icon = new IconView(*content.icon, 24, this);
        icon->setColor(content.iconColor);
        row->addWidget(icon, 0, Qt::AlignTop);
    }
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(makeLabel(content.title, TextStyle::heading, this));
    if (!content.subtitle.isEmpty()) {
        ScreenLabel* subtitle = content.subtitleLines > 0 ? new LineLimitedLabel(content.subtitle, content.subtitleLines, this)
                                                          : makeLabel(content.subtitle, TextStyle::secondary, this);
        setTextStyle(subtitle, TextStyle::secondary);
        column->addWidget(subtitle);
    }
    row->addLayout(column, 1);
    if (content.trailing != nullptr) {
        content.trailing->setParent(this);
        row->addWidget(content.trailing, 0, Qt::AlignVCenter);
    }
    setAccessibleName(content.subtitle.isEmpty() ? content.title : content.title + QStringLiteral(" — ") + content.subtitle);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

} // namespace brenvik

#include "app/placeholder_page.h"

#include "ui_kit/help_topic.h"
#include "ui_kit/ui/app_bar.h"
#include "ui_kit/ui/help_sheet.h"
#include "ui_kit/ui/icons.h"
#include "ui_kit/ui/screen_text.h"

#include <QLabel>
#include <QVBoxLayout>

namespace brenvik {

PlaceholderPage::PlaceholderPage(const RouteDef& route, QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    setSurface(this, Surface::page);
    const std::optional<HelpTopic> topic = helpTopicForRoute(route.pattern);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new AppBar([topic](const AppLocalizations& l) { return topic ? helpTopicText(*topic, l).title : QString(); }, this);
    if (!route.isBranch()) {
        bar->addBackButton();
    }
    if (topic) {
        bar->addAction(new ScreenHelpButton(*topic));
    }
    column->addWidget(bar);

    column->addStretch();
    auto* icon = new IconView(Icon::construction, 48, this);
    icon->setColor(ThemeColor::secondaryText);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addSpacing(12);
    auto* line = makeLabel(QString(), TextStyle::secondary, this);
    line->setAlignment(Qt::AlignCenter);
    column->addWidget(line);
    column->addStretch();
    onLanguageChange(this, [this, line] { line->setText(localizationOf(this).toolNotInThisBuild()); });
}

} // namespace brenvik

#include "scan/ui/battery_details_page.h"

#include "base/app_theme.h"
#include "scan/ui/detail_tiles.h"
#include "ui_kit/ui/card_grid.h"
#include "ui_kit/ui/screen_text.h"
#include "ui_kit/ui/status_chip.h"

#include <QHBoxLayout>
#include <QVBoxLayout>


namespace brenvik {

namespace {

ScreenLabel* makeChip(const BatteryChip& chip)
{
    auto* label = new ScreenLabel(chip.text);
    setSurface(label, Surface::outlined);
    label->setStyleSheet(QStringLiteral("padding: 6px 12px; border-radius: 8px;"));
    // A selectable text is measured with some room to spare; centred, the
    // room falls on both sides alike in either direction.
    label->setAlignment(Qt::AlignCenter);
    if (chip.selectable) {
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        label->setCursor(Qt::IBeamCursor);
    }
    return label;
}

QWidget* noBatteryBlock(const AppLocalizations& l)
{
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 60, 0, 0);
    column->setSpacing(12);
    auto* icon = new IconView(Icon::batteryFull, 72, block);
    icon->setColor(health::unknown);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    ScreenLabel* heading = makeLabel(l.noBatteryHeading(), TextStyle::title, block);
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    ScreenLabel* text = makeLabel(l.noBatteryText(), TextStyle::secondary, block);
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    return block;
}

QWidget* verdictRow(const AppLocalizations& l, const BatteryDetails& details)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(makeLabel(l.overallVerdict(), TextStyle::heading, row));
    layout->addWidget(new StatusChip(details.verdictLabel, details.verdictColor, row));
    layout->addStretch();
    return row;
}

QWidget* chipRow(const std::vector<BatteryChip>& chips)
{
    QList<QWidget*> parts;
    for (const BatteryChip& chip : chips) {
        parts << makeChip(chip);
    }
    return makeWrapRow(parts);
}

} // namespace

BatteryPackCardView::BatteryPackCardView(const BatteryPackCard& card, QWidget* parent) : DetailCard(parent)
{
    column()->addWidget(makeCardHeader(Icon::batteryFull, card.title, card.verdictLabel, card.verdictColor));
    column()->addWidget(new CardGrid(makeValueTiles(card.tiles), this));
    if (!card.serial.isEmpty()) {
        column()->addWidget(makeChip({card.serial, true}), 0, Qt::AlignLeading);
    }
}

BatteryDetailsPage::BatteryDetailsPage(AppContainer& container, QWidget* parent)
    : DetailsScaffold<QuickScanNotifier>(container, quickScanHolder, &AppLocalizations::batteryPageTitle, HelpTopic::battery,
          [](QWidget* context, AppContainer&, const DeviceSnapshot& snapshot) { return buildBody(context, snapshot); }, parent)
{
}

QList<QWidget*> BatteryDetailsPage::buildBody(QWidget* context, const DeviceSnapshot& snapshot)
{
    const AppLocalizations& l = localizationOf(context);
    const std::optional<BatteryDetails> details = batteryDetails(l, snapshot.battery);
    if (!details) {
        return {noBatteryBlock(l)};
    }
    QList<QWidget*> parts {verdictRow(l, *details), new CardGrid(makeValueTiles(details->figures))};
    if (!details->capacities.empty()) {
        parts << new CardGrid(makeValueTiles(details->capacities));
    }
    if (!details->chips.empty()) {
        parts << chipRow(details->chips);
    }
    if (!details->packs.empty()) {
        parts << makeLabel(details->packCountMessage, TextStyle::heading);
        parts << makeLabel(l.weakestBatteryNote(), TextStyle::secondary);
        for (const BatteryPackCard& pack : details->packs) {
            parts << new BatteryPackCardView(pack);
        }
    }
    return parts;
}

} // namespace brenvik

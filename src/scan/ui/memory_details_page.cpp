#include "scan/ui/memory_details_page.h"

#include "base/app_theme.h"
#include "scan/memory_view_model.h"
#include "scan/ui/detail_parts.h"
#include "ui_kit/ui/card_grid.h"
#include "ui_kit/ui/screen_text.h"
#include "ui_kit/ui/value_tile.h"

namespace brenvik {

namespace {

Icon iconOf(MemoryTileKind kind)
{
    switch (kind) {
    case MemoryTileKind::installedTotal:
        return Icon::memory;
    case MemoryTileKind::modules:
        return Icon::viewModule;
    case MemoryTileKind::channel:
        return Icon::swapHoriz;
    case MemoryTileKind::maximumUpgrade:
        break;
    }
    return Icon::upgrade;
}

QWidget* moduleCardWidget(const MemoryModuleCard& module)
{
    auto* card = new DetailCard;
    card->setObjectName(QStringLiteral("memoryModuleCard"));
    card->column()->addWidget(makeCardHeader(Icon::memory, module.title, module.capacity, kBrandColor));
    QList<QWidget*> chips;
    for (const MemoryChip& chip : module.chips) {
        chips << (chip.highlighted ? new TintedChip(chip.text, health::warning, 0.12, health::warning)
                                   : new TintedChip(chip.text, ThemeColor::primary, 0.08));
    }
    card->column()->addWidget(makeWrapRow(chips, 6));
    if (!module.makerLine.isEmpty()) {
        card->column()->addWidget(makeLabel(module.makerLine, TextStyle::secondary, card));
    }
    return card;
}

} // namespace

QList<QWidget*> memoryDetailsBody(QWidget* context, const DeviceSnapshot& snapshot)
{
    const AppLocalizations& l = localizationOf(context);
    const MemoryDetails details = memoryDetails(snapshot.memory, l);
    QList<QWidget*> parts;
    auto* grid = new CardGrid;
    for (const auto& tile : details.tiles) {
        grid->addTile(new ValueTile(tile.label, tile.value, iconOf(tile.kind), tile.note, tile.accent, true));
    }
    parts << grid;
    if (details.modules.empty()) {
        parts << makeEmptyText(l.memoryNoModules());
    }
    for (const MemoryModuleCard& module : details.modules) {
        parts << moduleCardWidget(module);
    }
    parts << makeWrapRow({makeRouteButton(l.memoryTestButton(), Icon::memory, QStringLiteral("/details/memory/test"))});
    return parts;
}

MemoryDetailsPage::MemoryDetailsPage(AppContainer& container, QWidget* parent)
    : DetailsScaffold(
          container, quickScanHolder, &AppLocalizations::helpTitleMemory, HelpTopic::memory,
          [](QWidget* context, AppContainer&, const DeviceSnapshot& snapshot) { return memoryDetailsBody(context, snapshot); }, parent)
{
}

} // namespace brenvik

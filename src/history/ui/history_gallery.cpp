#include "history/replaced_parts_check.h"
#include "history/ui/replacement_check_card.h"
#include "scan/quick_scan_notifier.h"
#include "ui_kit/ui/gallery_scene.h"

#include <QVBoxLayout>

namespace brenvik {

namespace {

QWidget* cardColumn(const std::vector<ReplacementCheck>& checks)
{
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    for (const ReplacementCheck& check : checks) {
        layout->addWidget(new ReplacementCheckCard(check));
    }
    return column;
}

// One check in each status and each kind of indicator, with a name long
// enough to wrap.
std::vector<ReplacementCheck> everyState()
{
    InventoryPart first;
    first.kind = PartKind::memory;
    first.slot = QStringLiteral("DIMM A");
    first.vendor = QStringLiteral("80AD000080AD");
    first.model = QStringLiteral("HMA81GS6CJR8N-VK");
    first.serial = QStringLiteral("2A3B4C5D");
    first.bytes = std::int64_t { 8 } << 30;
    InventoryPart second = first;
    second.slot = QStringLiteral("DIMM B");
    second.vendor = QStringLiteral("Kingston");
    second.model = QStringLiteral("KF432S20IB/8");
    second.serial = QStringLiteral("6E7F8091");
    return {
        { PartKind::board, std::nullopt, { BlankSerialIndicator { QStringLiteral("HP") } } },
        { PartKind::memory, std::nullopt, { MixedMemoryIndicator { { first, second } } } },
        { PartKind::disk, std::nullopt,
            { DiskAgeIndicator { QStringLiteral("KBG40ZNS256G NVMe KIOXIA 256GB"), 31, 640 },
                DiskAgeIndicator { QString(), 12, 640 } } },
        { PartKind::panel, std::nullopt, { PanelDateIndicator { 2021, { 2013, 2014 }, true } } },
        { PartKind::panel, std::nullopt, { PanelDateIndicator { 2015, { 2020, 2021 }, false } } },
        { PartKind::disk, UnjudgedReason::cyclesUnreported, {} },
        { PartKind::cpu, std::nullopt, {} },
    };
}

} // namespace

void registerHistoryGallery(GalleryRegistry& registry)
{
    registry.addPerMachine(QStringLiteral("replacement-checks"), [](GalleryFrame& frame) {
        const auto& scan = frame.container().read(quickScanHolder).state();
        if (const auto* snapshot = scan.valueOrNull(); snapshot != nullptr && *snapshot) {
            frame.savePart(cardColumn(replacedPartsSignals(**snapshot)), QStringLiteral("replacement-checks"));
        }
    });
    registry.add(QStringLiteral("replacement-check-states"),
        [](GalleryFrame& frame) { frame.savePart(cardColumn(everyState()), QStringLiteral("replacement-check-states")); });
}

} // namespace brenvik

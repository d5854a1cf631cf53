#include "scan/display_view_model.h"

#include "base/app_localizations.h"
#include "base/formatters.h"
#include "data/device_fingerprint.h"

namespace brenvik {

std::vector<IconTile> adapterTiles(const AppLocalizations& l, const GpuAdapter& adapter)
{
    std::vector<IconTile> tiles;
    tiles.push_back({DetailIcon::graphicsCard, l.rowGraphicsCard(), adapter.name.isEmpty() ? l.unknownValue() : adapter.name, adapter.videoProcessor, {}});

    IconTile memory {DetailIcon::memory, l.tileGraphicsMemory(), l.unavailableValue(), {}, {}};
    if (adapter.dedicatedMemoryBytes) {
        memory.value = formatByteSize(*adapter.dedicatedMemoryBytes, 0);
        memory.note = l.memoryFromRegistry();
    } else if (adapter.adapterRamBytes) {
        memory.value = formatByteSize(*adapter.adapterRamBytes, 0);
        memory.note = *adapter.adapterRamBytes >= kWmiAdapterRamDoubtful ? l.memoryWmiLimit() : l.memoryFromWmi();
    }
    tiles.push_back(memory);

    tiles.push_back({DetailIcon::driver, l.tileDriverVersion(), adapter.driverVersion.isEmpty() ? QStringLiteral("-") : adapter.driverVersion, {}, {}});
    if (adapter.width >= 1) {
        const QString refresh = adapter.refreshRateHz < 1 ? QStringLiteral("?") : QString::number(adapter.refreshRateHz) + QStringLiteral(" Hz");
        tiles.push_back({DetailIcon::resolution, l.tileCurrentMode(), adapter.resolutionLabel().value_or(l.unknownValue()) + QStringLiteral(" @ ") + refresh, {}, {}});
    }
    return tiles;
}

std::vector<IconTile> panelTiles(const AppLocalizations& l, const MonitorPanel& panel, bool laptop)
{
    QString name = l.unnamedPanel();
    if (!panel.friendlyName.isEmpty()) {
        name = (panel.manufacturer + QLatin1Char(' ') + panel.friendlyName).trimmed();
    } else if (!panel.manufacturer.isEmpty()) {
        name = l.unnamedPanelOpen() + panel.manufacturer + QLatin1Char(')');
    }
    std::vector<IconTile> tiles {{DetailIcon::panel, l.tileDisplayPanel(), name, {}, {}}};
    if (panel.diagonalInches) {
        // A serial of zeros is the panel's firmware leaving the field unset.
        const QString serial = isPlaceholderIdentity(panel.serial) ? QString() : l.serialPrefix() + panel.serial;
        tiles.push_back({DetailIcon::diagonal, l.tileDiagonal(), formatFixed(*panel.diagonalInches, 1) + l.unitInches(), serial, {}});
    }
    const QString date = panel.weekOfManufacture >= 1 && panel.yearOfManufacture >= 1
        ? l.weekPrefix() + QString::number(panel.weekOfManufacture) + QStringLiteral(" / ") + QString::number(panel.yearOfManufacture)
        : l.unknownValue();
    // A desktop's panels are monitors of their own: their date says nothing
    // about a replaced panel.
    tiles.push_back({DetailIcon::calendar, l.tileManufactureDate(), date, laptop ? l.manufactureDateNote() : QString(), {}});
    return tiles;
}

DisplayDetails displayDetails(const AppLocalizations& l, const DisplayInfo& display, bool laptop)
{
    DisplayDetails details;
    for (const GpuAdapter& adapter : display.adapters) {
        details.adapters.push_back(adapterTiles(l, adapter));
    }
    for (const MonitorPanel& panel : display.panels) {
        details.panels.push_back(panelTiles(l, panel, laptop));
    }
    if (display.panels.empty()) {
        details.noPanelsText = l.noInternalPanels();
    }
    return details;
}

} // namespace brenvik

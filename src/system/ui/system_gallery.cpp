#include "base/app_container.h"
#include "system/sensor_driver.h"
#include "system/system_query_service.h"
#include "system/ui/question_dialog.h"
#include "system/ui/sensor_driver_card.h"
#include "system/ui/system_tools_card.h"
#include "ui_kit/ui/gallery_scene.h"

namespace brenvik {

namespace {

// The sensor-driver card in its faces: the driver this program installed
// (failing to read), another program's driver without administrator rights,
// and the offer to install it, idle without rights and busy with them.
void saveSensorCards(GalleryFrame& frame)
{
    SensorDriverState ours;
    ours.cpuSupported = true;
    ours.setupPresent = true;
    ours.elevated = true;
    ours.status = PawnIoStatus { true, true };
    ours.siliconStatus = SiliconTempStatus::driverMissing;
    SensorDriverState theirs = ours;
    theirs.elevated = false;
    theirs.status = PawnIoStatus { true, false };
    theirs.siliconStatus = SiliconTempStatus::accessDenied;
    SensorDriverState offer = ours;
    offer.elevated = false;
    offer.status = PawnIoStatus { false, false };
    SensorDriverState installing = offer;
    installing.elevated = true;
    installing.busy = CpuTempDriverBusy::installing;
    const std::pair<const char*, SensorDriverState> faces[] = {
        { "sensor-card-installed-by-brenvik", ours },
        { "sensor-card-not-reading", theirs },
        { "sensor-card-offer-install", offer },
        { "sensor-card-installing", installing },
    };
    AppContainer& container = frame.container();
    for (const auto& [name, state] : faces) {
        SensorDriverNotifier notifier(cpuTempNativeOf(container), container.read(dellFanNativeHolder),
                                      container.read(pawnIoActionsHolder), state);
        frame.savePart(new SensorDriverCard(notifier, true, {}), QLatin1String(name));
    }
}

} // namespace

void registerSystemGallery(GalleryRegistry& registry)
{
    registry.add(QStringLiteral("sensor-card"), saveSensorCards);
    registry.add(QStringLiteral("system-tools-card"), [](GalleryFrame& frame) {
        SystemQueryService& service = frame.container().read(systemQueryServiceHolder);
        for (const QString& firmware : { QStringLiteral("UEFI"), QStringLiteral("BIOS") }) {
            frame.savePart(new SystemToolsCard(service, firmware), QStringLiteral("system-tools-card-") + firmware.toLower());
        }
    });
    registry.add(QStringLiteral("firmware-confirm-dialog"), [](GalleryFrame& frame) {
        frame.saveDialog(firmwareConfirmDialog(&frame.window()), QStringLiteral("firmware-confirm-dialog"));
    });
    registry.add(QStringLiteral("firmware-legacy-dialog"), [](GalleryFrame& frame) {
        frame.saveDialog(legacyFirmwareDialog(QStringLiteral("BIOS"), &frame.window()), QStringLiteral("firmware-legacy-dialog"));
    });
}

} // namespace brenvik

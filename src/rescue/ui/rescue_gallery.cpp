#include "base/app_router.h"
#include "rescue/capacity_test_notifier.h"
#include "rescue/ui/usb_dialogs.h"
#include "rescue/ui/usb_disk_card.h"
#include "rescue/ui/usb_repair_page.h"
#include "rescue/usb_repair_actions.h"
#include "ui_kit/ui/check_box.h"
#include "ui_kit/ui/gallery_scene.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>

namespace brenvik {

namespace {

// A capacity test that shows a given state and runs nothing.
class ShownCapacityTest final : public CapacityTestNotifier {
public:
    explicit ShownCapacityTest(CapacityTestState state)
        : CapacityTestNotifier([]() -> QCoro::Task<std::vector<UsbDisk>> { co_return std::vector<UsbDisk> {}; })
    {
        setState(std::move(state));
    }
};

constexpr std::int64_t kFree = 62'914'560'000;
constexpr std::int64_t kWritten = 59'031'945'216;

CapacityTestResult resultOf(std::vector<bool> matched, std::int64_t written = kWritten, bool uncached = true)
{
    CapacityTestResult result;
    result.bytesWritten = written;
    result.uncachedReads = uncached;
    for (std::size_t i = 0; i < matched.size(); ++i) {
        result.checkpoints.push_back({ static_cast<std::int64_t>(i) * 2'566'914'048, matched[i], false });
    }
    return result;
}

void saveCapacityStates(GalleryFrame& frame)
{
    const QString route = QStringLiteral("/details/usb-repair/capacity-test");
    frame.router().push(route);
    frame.settle();
    frame.saveWindow(QStringLiteral("capacity-no-target"));
    frame.router().pop();

    frame.container().read(capacityTestTargetHolder).set(
        CapacityTestTarget { QStringLiteral("E"), kFree, QStringLiteral("AA00000000012345"), 64'023'257'088, QStringLiteral("USB DISK 3.0") });
    CapacityTestResult scattered = resultOf({ true, false, true, true, false, true, false, true });
    CapacityTestResult unreadable = resultOf({ true, true, true, true, true, true, true, true });
    unreadable.checkpoints[5].matched = false;
    unreadable.checkpoints[5].readError = true;
    CapacityTestResult stopped = resultOf({ true, true, true }, 7'700'742'144);
    stopped.checkpoints[2] = { stopped.checkpoints[2].position, false, true };
    stopped.stoppedAt = 7'700'742'144;
    const std::pair<const char*, CapacityTestState> states[] = {
        { "start", {} },
        { "progress", { true, 23'622'320'128, 61'656'268'800, std::nullopt } },
        { "fake", { false, 0, 0, resultOf({ true, true, true, false, false, false, false, false }) } },
        { "wrapped", { false, 0, 0, resultOf({ false, false, false, false, false, true, true, true }) } },
        { "scattered", { false, 0, 0, scattered } },
        { "stopped", { false, 0, 0, stopped } },
        { "unreadable", { false, 0, 0, unreadable } },
        { "genuine-cached", { false, 0, 0, resultOf({ true, true, true, true, true, true, true, true }, kWritten, false) } },
        { "error",
            { false, 0, 0,
                CapacityTestResult { 0, {}, currentAppLocalizations().capacityDriveChanged(), true, std::nullopt } } },
    };
    WatchedNotifier<CapacityTestNotifier>& holder = frame.container().read(capacityTestHolder);
    for (const auto& [name, state] : states) {
        holder.setFactory([state = state] { return std::make_unique<ShownCapacityTest>(state); });
        frame.router().push(route);
        frame.settle();
        frame.saveWindow(QStringLiteral("capacity-") + QLatin1String(name));
        frame.router().pop();
        // The page that left ends its watch now, so the next one gets the next state.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The dialogs of the USB tools, each in the state that shows most of it.
void saveUsbDialogs(GalleryFrame& frame)
{
    QWidget* window = &frame.window();
    const AppLocalizations& l = localizationOf(window);
    frame.saveDialog(new FormatOptionsDialog(l.usbQuickFormatTitle().arg(QStringLiteral("E")), 15'373'729'792, kUsbExfat, QStringLiteral("USB"), window),
        QStringLiteral("usb-format-options"));
    auto* refused = new FormatOptionsDialog(
        l.usbReinitializeTitle().arg(3), 64'023'257'088, kUsbFat32, QStringLiteral("CUSTOMER.FILES"), window);
    frame.saveDialog(refused, QStringLiteral("usb-format-options-large"));
    auto* erase = new EraseConfirmDialog(l.usbReinitializeEraseTitle(), l.usbReinitializeEraseText(), QStringLiteral("DISK 3"), window);
    erase->acknowledgeBox()->setChecked(true);
    erase->wordField()->setText(QStringLiteral("DISK 3"));
    frame.saveDialog(erase, QStringLiteral("usb-erase-confirm"));
    frame.saveDialog(new EraseConfirmDialog(l.usbFormatEraseTitle().arg(QStringLiteral("E")), l.usbFormatEraseText().arg(QStringLiteral("E")),
                         QStringLiteral("E"), window),
        QStringLiteral("usb-erase-confirm-empty"));
    frame.saveDialog(new RepairConfirmDialog(window), QStringLiteral("usb-repair-confirm"));
}

UsbDisk galleryDisk(std::int64_t number, const char* name, const char* serial, std::int64_t size, const char* style,
    std::vector<UsbVolume> volumes, bool system = false)
{
    UsbDisk disk;
    disk.diskNumber = number;
    disk.friendlyName = QString::fromUtf8(name);
    disk.serialNumber = QString::fromUtf8(serial);
    disk.sizeBytes = size;
    disk.partitionStyle = QString::fromUtf8(style);
    disk.volumes = std::move(volumes);
    disk.isSystem = system;
    return disk;
}

// The USB page over a list of the scene's choice, elevated or not; `dress`
// sets the cards' messages and the busy disks before the picture.
void saveUsbPage(GalleryFrame& frame, const QString& name, std::vector<UsbDisk> disks, bool elevated,
    const std::function<void(UsbRepairPage&, UsbBusyDrivesNotifier&)>& dress = {})
{
    UsbDrivesNotifier& drives = frame.container().read(usbDrivesHolder);
    // The list the simulated machine gives first, then the scene's own in its place.
    while (drives.state().isLoading()) {
        frame.settle();
    }
    drives.setState(AsyncValue<std::vector<UsbDisk>>::data(std::move(disks)));
    const QByteArray wasElevated = qgetenv("BRENVIK_SIM_ELEVATED");
    qputenv("BRENVIK_SIM_ELEVATED", elevated ? "1" : "0");
    frame.router().push(QStringLiteral("/details/usb-repair"));
    frame.settle();
    UsbBusyDrivesNotifier& busy = frame.container().read(usbBusyDrivesHolder);
    auto* page = frame.window().findChild<UsbRepairPage*>();
    if (page != nullptr && dress) {
        dress(*page, busy);
        frame.settle();
    }
    frame.saveWindow(name);
    for (const QString& key : QSet<QString>(busy.keys())) {
        busy.remove(key);
    }
    frame.router().pop();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (wasElevated.isNull()) {
        qunsetenv("BRENVIK_SIM_ELEVATED");
    } else {
        qputenv("BRENVIK_SIM_ELEVATED", wasElevated);
    }
}

void saveUsbPages(GalleryFrame& frame)
{
    const AppLocalizations& l = localizationOf(&frame.window());
    const UsbDisk stick = galleryDisk(2, "SanDisk Ultra USB 3.0", "4C530001230919117294", 30'752'000'000, "MBR",
        { { QStringLiteral("E"), QStringLiteral("FAT32"), QStringLiteral("BACKUP"), 30'735'138'816, 21'474'836'480 } });
    const UsbDisk raw = galleryDisk(3, "Generic Flash Disk", "", 64'023'257'088, "MBR", { { QStringLiteral("F"), QStringLiteral("RAW"), QString(), 64'021'168'128, 0 } });
    const UsbDisk blank = galleryDisk(4, "", "", 8'004'304'896, "", {});
    const UsbDisk system = galleryDisk(5, "Samsung Portable SSD T7", "S6WBNS0T123456", 500'107'862'016, "GPT",
        { { QStringLiteral("G"), QStringLiteral("NTFS"), QStringLiteral("Windows To Go"), 499'564'130'304, 312'456'601'600 } }, true);

    saveUsbPage(frame, QStringLiteral("usb-repair-not-elevated"), { stick, raw }, false);
    saveUsbPage(frame, QStringLiteral("usb-repair-outcomes"), { stick, raw, system, blank }, true, [&l](UsbRepairPage& page, UsbBusyDrivesNotifier&) {
        const QList<UsbDiskCard*> cards = page.cards();
        if (cards.size() == 4) {
            cards[0]->setMessage(l.usbFormatDone(), UsbNoticeKind::success);
            cards[1]->setMessage(l.usbFormatFailed().arg(l.usbWriteProtected()), UsbNoticeKind::failure);
            cards[2]->setMessage(l.usbRepairUnavailable().arg(l.usbScanNeedsRepair()), UsbNoticeKind::failure);
            cards[3]->setMessage(l.usbReinitializeDoneLetter().arg(QStringLiteral("H")), UsbNoticeKind::success);
        }
    });
    saveUsbPage(frame, QStringLiteral("usb-repair-busy"), { stick, raw }, true, [&l](UsbRepairPage& page, UsbBusyDrivesNotifier& busy) {
        const QList<UsbDiskCard*> cards = page.cards();
        if (!cards.isEmpty()) {
            busy.add(usbDiskIdentityKey(cards[0]->disk()));
            cards[0]->setMessage(l.usbActionStillRunning(), UsbNoticeKind::stillRunning);
        }
    });
    saveUsbPage(frame, QStringLiteral("usb-repair-finished"), { stick }, true, [&l](UsbRepairPage& page, UsbBusyDrivesNotifier&) {
        if (!page.cards().isEmpty()) {
            page.cards()[0]->setMessage(l.usbBackgroundFinished(), UsbNoticeKind::info);
        }
    });
    saveUsbPage(frame, QStringLiteral("usb-repair-empty"), {}, true);
}

} // namespace

void registerRescueGallery(GalleryRegistry& registry)
{
    registry.add(QStringLiteral("capacity-states"), saveCapacityStates);
    registry.add(QStringLiteral("usb-dialogs"), saveUsbDialogs);
    registry.add(QStringLiteral("usb-repair-states"), saveUsbPages);
}

} // namespace brenvik

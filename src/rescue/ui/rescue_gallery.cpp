#include "base/app_router.h"
#include "rescue/capacity_test_notifier.h"
#include "rescue/ui/usb_dialogs.h"
#include "rescue/ui/usb_disk_card.h"
#include "rescue/ui/usb_repair_page.h"
#include "rescue/usb_repair_actions.h"
#include "ui_kit/ui/check_box.h"
#include "rescue/rescue_backup_notifier.h"
#include "rescue/rescue_targets.h"
#include "rescue/rescue_ui_mode.h"
#include "rescue/ui/rescue_backup_cards.h"
#include "rescue/rescue_inventory.h"
#include "system/completion.h"
#include "rescue/ui/rescue_restore_page.h"
#include "system/probe_errors.h"
#include "system/ui/question_dialog.h"
#include "ui_kit/ui/gallery_scene.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>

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

// A backup state shown as it is; nothing runs.
class ShownBackup final : public RescueBackupNotifier {
public:
    explicit ShownBackup(RescueBackupState state) : RescueBackupNotifier(RescueBackupEnvironment {}) { publish(std::move(state)); }
};

std::vector<RescueTarget> galleryTargets()
{
    return {
        { .driveLetter = QStringLiteral("D:"), .label = QStringLiteral("Data"), .removable = false, .freeBytes = 61'249'814'528,
            .sameDiskAsSystem = true },
        { .driveLetter = QStringLiteral("E:"), .label = QString(), .removable = true, .freeBytes = 15'372'681'216 },
        { .driveLetter = QStringLiteral("F:"), .label = QStringLiteral("BACKUP"), .removable = true, .freeBytes = 0 },
    };
}

RescueEstimate galleryEstimate()
{
    return { .driveLetter = QStringLiteral("E:"), .freeBytes = 15'372'681'216, .driversBytes = 2'684'354'560, .wifiBytes = 12'288,
        .browsersBytes = 1'843'200, .appsBytes = 65'536, .docsBytes = 65'536 };
}

// The backup content on a container of its own, holding `state` and the target list `load` gives.
void saveBackupPart(GalleryFrame& frame, const QString& name, RescueBackupState state,
    std::function<QCoro::Task<std::vector<RescueTarget>>()> load, std::function<QCoro::Task<RescueInventory>()> inventory)
{
    AppContainer container;
    container.overrideWith(rescueInventoryHolder, [inventory](AppContainer&) { return std::make_unique<RescueInventoryNotifier>(inventory); });
    container.overrideWith(rescueBackupHolder, [state](AppContainer&) { return std::make_unique<ShownBackup>(state); });
    container.overrideWith(rescueTargetListHolder, [load](AppContainer&) { return std::make_unique<RescueTargetListNotifier>(load); });
    frame.savePart(new RescueBackupContent(container), name);
    container.disposeAll();
}

RescueInventory galleryInventory(bool office)
{
    RescueInventory inventory;
    inventory.machineName = QStringLiteral("LAPTOP-3JF8R2QA");
    inventory.wifiNames = { QStringLiteral("Home-Fiber"), QStringLiteral("Grand-Hotel-Guest"), QStringLiteral("HP-Corporate") };
    inventory.driverCount = 5;
    inventory.appsCount = 84;
    inventory.browsers = { { QStringLiteral("Edge"), QStringLiteral("Default"), QString() },
        { QStringLiteral("Firefox"), QStringLiteral("default-release"), QString() } };
    inventory.windowsKey = QStringLiteral("VK7JG-NPHTM-C97JM-9MPGT-3V66T");
    inventory.windowsKeySource = QStringLiteral("bios");
    if (office) {
        inventory.officeVersion = QStringLiteral("16.0");
        inventory.officeProducts = { QStringLiteral("Office Home and Business 2021") };
    }
    return inventory;
}

void saveBackupStates(GalleryFrame& frame)
{
    const auto withOffice = []() -> QCoro::Task<RescueInventory> { co_return galleryInventory(true); };
    const auto withoutOffice = []() -> QCoro::Task<RescueInventory> { co_return galleryInventory(false); };
    const auto unreadable = []() -> QCoro::Task<RescueInventory> {
        throw FormatError("rescue_inventory.ps1 did not return an object");
        co_return {};
    };
    // Never answers: the card stays loading.
    const auto pending = []() -> QCoro::Task<RescueInventory> {
        const auto never = std::make_shared<Completion<RescueInventory>>();
        co_return co_await never->wait();
    };
    const auto targets = []() -> QCoro::Task<std::vector<RescueTarget>> { co_return galleryTargets(); };
    RescueBackupState idle;
    idle.destination = QStringLiteral("D:\\Backups");
    saveBackupPart(frame, QStringLiteral("rescue-backup-idle"), idle, targets, withOffice);

    const auto failing = []() -> QCoro::Task<std::vector<RescueTarget>> {
        throw PowerShellException("rescue_targets.ps1: Access is denied.");
        co_return {};
    };
    RescueBackupState refused;
    refused.destination = QStringLiteral("C:\\Rescue");
    refused.error = currentAppLocalizations().rescueSystemDriveRefused().arg(QStringLiteral("C:"));
    saveBackupPart(frame, QStringLiteral("rescue-backup-refused"), refused, failing, unreadable);

    const AppLocalizations& l = currentAppLocalizations();
    RescueBackupState running;
    running.phase = RescuePhase::running;
    running.destination = QStringLiteral("E:\\");
    running.estimate = galleryEstimate();
    running.steps = initialStepRows(running.selected);
    running.steps = setStepRow(running.steps, RescueStepId::wifi, StepStatus::done, l.itemCountMessage(3));
    running.steps = setStepRow(running.steps, RescueStepId::drivers, StepStatus::running);
    running.driversBytesWritten = 1'181'116'006;
    saveBackupPart(frame, QStringLiteral("rescue-backup-running"), running, targets, pending);

    RescueBackupState finished = running;
    finished.phase = RescuePhase::done;
    finished.steps = setStepRow(finished.steps, RescueStepId::drivers, StepStatus::done, l.itemCountMessage(40),
        l.rescueDriversPartial().arg(40).arg(45));
    finished.steps = setStepRow(finished.steps, RescueStepId::browsers, StepStatus::skipped, l.rescueNothingToSave());
    finished.steps = setStepRow(finished.steps, RescueStepId::apps, StepStatus::failed, l.rescueErrUnexpected());
    finished.steps = setStepRow(finished.steps, RescueStepId::docs, StepStatus::done, l.itemCountMessage(3));
    finished.result = RescueBackupResult { .bytes = 2'469'606'195, .files = 412,
        .path = QStringLiteral("E:\\Brenvik_Rescue_20261217_2140") };
    saveBackupPart(frame, QStringLiteral("rescue-backup-finished"), finished, targets, withoutOffice);
}

// A restore holder that shows a given state and runs nothing.
class ShownRestore final : public RescueRestoreNotifier {
public:
    explicit ShownRestore(RescueRestoreState state)
        : RescueRestoreNotifier(
              RescueRestoreServices {
                  [](QString) -> QCoro::Task<RescuePackageInfo> { throw std::runtime_error("shown only"); },
                  [](QString, std::function<void(RestoreProgress)>) -> QCoro::Task<WifiRestoreResult> {
                      throw std::runtime_error("shown only");
                  },
                  [](QString, std::function<void(RestoreProgress)>) -> QCoro::Task<DriverRestoreOutcome> {
                      throw std::runtime_error("shown only");
                  },
                  [](QString) -> QCoro::Task<void> { throw std::runtime_error("shown only"); },
                  []() -> QCoro::Task<void> { co_return; },
                  [](int) {},
              },
              state.isElevated, std::nullopt)
    {
        setState(std::move(state));
    }
};

RescueRestoreState loadedPackage()
{
    RescuePackageInfo package;
    package.path = QStringLiteral("E:\\Brenvik_Rescue_20260824_1030");
    package.machineName = QStringLiteral("LAPTOP-OMAR");
    package.createdAt = QDateTime(QDate(2026, 8, 24), QTime(10, 30));
    package.wifiFilesReady = 11;
    package.expectedWifi = 12;
    package.driverFilesReady = 40;
    package.expectedDrivers = 40;
    RescueRestoreState state;
    state.packagePath = package.path;
    state.package = package;
    state.isElevated = true;
    return state;
}

// The restore page at a column's width; its dialogs are opened by its buttons.
void saveRestoreStates(GalleryFrame& frame)
{
    const auto page = [&frame](RescueRestoreState state, bool nvidia, std::function<void(RescueRestorePage&)> then = {}) {
        auto* holder = new ShownRestore(std::move(state));
        auto* shown = new RescueRestorePage(*holder, [nvidia](const QString&) { return nvidia; },
            [](QWidget*, const QString&, const QString&, std::function<void(const QString&)>) {});
        holder->setParent(shown);
        if (then) {
            then(*shown);
        }
        return shown;
    };
    frame.savePart(page({}, false), QStringLiteral("restore-empty"));
    frame.savePart(page(loadedPackage(), false), QStringLiteral("restore-incomplete-package"));

    RescueRestoreState wifi = loadedPackage();
    wifi.action = RestoreAction::wifi;
    wifi.progress = RestoreProgress { 3, 10 };
    wifi.driversResult = driverRestoreMessage({ 2, std::nullopt, 38, true });
    frame.savePart(page(wifi, false), QStringLiteral("restore-wifi-running"));

    RescueRestoreState remaining = loadedPackage();
    remaining.wifiResult = wifiRestoreMessage({ 9, 2, 0, 11, std::nullopt });
    remaining.driversResult = driverRestoreMessage({ 2, std::nullopt, 38, true });
    remaining.displayDriversRemaining = 2;
    frame.savePart(page(remaining, false), QStringLiteral("restore-graphics-remaining"));

    RescueRestorePage* asking = page(remaining, true);
    // Shown in the window, so that its confirmation opens over it.
    asking->setParent(&frame.window());
    asking->show();
    for (QPushButton* button : asking->findChildren<QPushButton*>(QStringLiteral("displayButton"))) {
        button->click();
    }
    frame.settle();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("displayConfirmation")) {
            frame.saveDialog(qobject_cast<QDialog*>(widget), QStringLiteral("restore-graphics-confirmation"));
        }
    }
    delete asking;

    DisplayDriverRestoreResult installed;
    installed.packageFolder = remaining.packagePath;
    installed.total = 2;
    installed.installed = 2;
    installed.rebootRequired = true;
    RescueRestoreState green = loadedPackage();
    green.displayResult = installed;
    frame.savePart(page(green, false), QStringLiteral("restore-result-installed"));

    DisplayDriverRestoreResult stillRunning = installed;
    stillRunning.installed = 0;
    stillRunning.total = 0;
    stillRunning.rebootRequired = false;
    stillRunning.error = QStringLiteral("app_still_running");
    RescueRestoreState red = loadedPackage();
    red.displayResult = stillRunning;
    red.isElevated = false;
    frame.savePart(page(red, false), QStringLiteral("restore-result-failed-not-elevated"));
}

// The rescue kit page in each mode, switched by its segments.
void saveRescueKitModes(GalleryFrame& frame)
{
    frame.router().push(QStringLiteral("/details/rescue-kit"));
    frame.settle();
    frame.saveWindow(QStringLiteral("rescue-kit-backup-mode"));
    frame.container().read(rescueUiModeHolder).set(RescueUiMode::restore);
    frame.settle();
    frame.saveWindow(QStringLiteral("rescue-kit-restore-mode"));
    frame.container().read(rescueUiModeHolder).set(RescueUiMode::backup);
    frame.router().pop();
}

} // namespace

void registerRescueGallery(GalleryRegistry& registry)
{
    registry.add(QStringLiteral("capacity-states"), saveCapacityStates);
    registry.add(QStringLiteral("usb-dialogs"), saveUsbDialogs);
    registry.add(QStringLiteral("usb-repair-states"), saveUsbPages);
    registry.add(QStringLiteral("rescue-backup"), saveBackupStates);
    registry.add(QStringLiteral("restore-states"), saveRestoreStates);
    registry.add(QStringLiteral("rescue-kit-modes"), saveRescueKitModes);
}

} // namespace brenvik

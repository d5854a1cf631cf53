#include "base/app_localizations.h"
#include "base/app_router.h"
#include "data/app_database.h"
#include "programs/crash_analysis.h"
#include "programs/installed_programs_notifier.h"
#include "programs/removed_apps.h"
#include "programs/driver_health.h"
#include "programs/pending_updates.h"
#include "programs/startup_items_notifier.h"
#include "programs/ui/leftovers_dialog.h"
#include "programs/ui/bsod_analyzer_page.h"
#include "programs/ui/confirm_program_removal_dialog.h"
#include "programs/ui/startup_programs_page.h"
#include "programs/ui/uninstall_flow.h"
#include "programs/win11_readiness.h"
#include "system/probe_errors.h"
#include "system/ui/question_dialog.h"
#include "ui_kit/ui/gallery_scene.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

namespace brenvik {

namespace {

using namespace std::chrono_literals;

// Lets the page's probe answer on the simulated machine.
void settleUntil(GalleryFrame& frame, const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    frame.settle();
}

template <typename Holder>
void openOnceLoaded(GalleryFrame& frame, const QString& route, Holder& holder)
{
    frame.router().push(route);
    settleUntil(frame, [&holder] { return !holder.state().isLoading(); });
}

// A machine that already runs Windows 11 on a 7th-generation processor.
Json oldProcessorOnWindows11()
{
    return Json::parse(R"({
        "cpu": {"name": "Intel(R) Core(TM) i5-7200U CPU @ 2.50GHz", "cores": 2},
        "tpm": {"present": true, "spec": "2.0", "enabled": true, "error": ""},
        "gpus": [{"name": "Intel(R) HD Graphics 620", "driverMajorVer": 31}],
        "firmwareType": "UEFI", "secureBoot": false, "secureBootError": "",
        "totalRamBytes": 8468017152, "sysDiskSizeBytes": 255479271424, "sysDriveLetter": "C",
        "isWindows11Plus": true})");
}

// The pending-updates card in each result and while checking, over the
// drivers page of the default machine.
void savePendingUpdates(GalleryFrame& frame)
{
    PendingUpdatesNotifier& pending = frame.container().read(pendingUpdatesHolder);
    DriverHealthNotifier& health = frame.container().read(driverHealthHolder);
    const std::pair<const char*, PendingUpdatesState> states[] = {
        { "none", { PendingUpdatesPhase::done, PendingUpdatesResult { 0, std::nullopt, {} } } },
        { "three", { PendingUpdatesPhase::done, PendingUpdatesResult { 3, std::nullopt, {} } } },
        { "refused",
            { PendingUpdatesPhase::done,
                PendingUpdatesResult { 0, PendingUpdatesError::windowsRefused, QStringLiteral("0x8024402C") } } },
        { "unexpected", { PendingUpdatesPhase::done, PendingUpdatesResult { 0, PendingUpdatesError::unexpectedResponse, {} } } },
        { "timed-out",
            { PendingUpdatesPhase::done,
                PendingUpdatesResult { 0, PendingUpdatesError::probeFailed,
                    std::make_exception_ptr(ProbeTimeoutException("PowerShell command c9 timed out")) } } },
        { "checking", { PendingUpdatesPhase::checking, PendingUpdatesResult { 3, std::nullopt, {} } } },
    };
    for (const auto& [name, state] : states) {
        pending.setState(state);
        openOnceLoaded(frame, QStringLiteral("/details/updates"), health);
        frame.saveWindow(QStringLiteral("drivers-pending-") + QLatin1String(name));
        frame.router().pop();
    }
    pending.setState({});
}

void saveWin11States(GalleryFrame& frame)
{
    Win11ReadinessNotifier& readiness = frame.container().read(win11ReadinessHolder);
    settleUntil(frame, [&readiness] { return !readiness.state().isLoading(); });
    readiness.setState(AsyncValue<Win11Readiness>::data(parseWin11Readiness(oldProcessorOnWindows11())));
    openOnceLoaded(frame, QStringLiteral("/details/win11"), readiness);
    frame.saveWindow(QStringLiteral("win11-not-eligible-on-windows-11"));
    frame.router().pop();
    readiness.setState(AsyncValue<Win11Readiness>::error(
        std::make_exception_ptr(FormatError("win11_readiness.ps1 did not return an object"))));
    openOnceLoaded(frame, QStringLiteral("/details/win11"), readiness);
    frame.saveWindow(QStringLiteral("win11-failed"));
    frame.router().pop();
    readiness.rescan();
}

// The leftovers of a removed program as a scan finds them: high-confidence
// folders and a shortcut (selected), a shared publisher folder and registry
// keys (left for the technician), with Arabic and typographic names.
std::vector<LeftoverItem> sampleLeftovers()
{
    const auto item = [](LeftoverType type, const char* path, LeftoverConfidence confidence, std::optional<LeftoverReason> reason,
                          std::int64_t size) {
        LeftoverItem made;
        made.type = type;
        made.path = QString::fromUtf8(path);
        made.confidence = confidence;
        made.reason = reason;
        made.sizeBytes = size;
        return made;
    };
    return {
        item(LeftoverType::fileDir, "C:\\Program Files\\Acme Player", LeftoverConfidence::high, LeftoverReason::installDir, 48'234'496),
        item(LeftoverType::fileDir, "C:\\Users\\Omar\\AppData\\Roaming\\Acme Player", LeftoverConfidence::high, LeftoverReason::productDir, 2'800),
        item(LeftoverType::fileDir, "C:\\ProgramData\\Acme Media", LeftoverConfidence::medium, LeftoverReason::publisherDir, 79),
        item(LeftoverType::brokenShortcut, "C:\\Users\\Omar\\Desktop\\Acme Player.lnk", LeftoverConfidence::high, LeftoverReason::brokenShortcut, 0),
        item(LeftoverType::fileDir, "C:\\Users\\Omar\\AppData\\Local\\برنامج المحاسبة الذكي", LeftoverConfidence::high, LeftoverReason::productDir, 20'480),
        item(LeftoverType::registryKey, "HKCU:\\Software\\Acme Player", LeftoverConfidence::high, LeftoverReason::registryProduct, 0),
        item(LeftoverType::registryKey, "HKLM:\\SOFTWARE\\Acme Media", LeftoverConfidence::medium, LeftoverReason::registryPublisher, 0),
        item(LeftoverType::registryKey, "HKLM:\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\AcmePlayer", LeftoverConfidence::high,
            LeftoverReason::uninstallEntry, 0),
    };
}

LeftoversDialog* leftoversDialog(GalleryFrame& frame, std::vector<LeftoverItem> items)
{
    LeftoversDialog::Deleter nothing = [](std::vector<LeftoverItem>) -> QCoro::Task<LeftoverDeleteResult> {
        co_return LeftoverDeleteResult { true, {}, QString() };
    };
    return new LeftoversDialog(QStringLiteral("Acme “Player” ’24"), std::move(items), std::move(nothing), &frame.window());
}

MinidumpFile galleryDump(const char* name, const QDateTime& modified, const char* code, std::optional<FaultingDriver> driver = {})
{
    MinidumpFile dump;
    dump.path = QStringLiteral("C:\\WINDOWS\\Minidump\\") + QLatin1String(name);
    dump.modified = modified;
    dump.code = QLatin1String(code);
    dump.size = 9420;
    dump.parameters = { QStringLiteral("0xffffd80e2a4c3000"), QString(), QStringLiteral("0xfffff8057c4a1b2e"), QStringLiteral("0x00000002") };
    dump.driverLookup = driver ? DriverLookupStatus::found : DriverLookupStatus::codeHasNoAddress;
    dump.faultingDriver = std::move(driver);
    return dump;
}

QDateTime mayAt(int day, int hour, int minute)
{
    return QDateTime(QDate(2024, 5, day), QTime(hour, minute));
}

// The analyzer over an analysis of the scene's own.
BsodAnalyzerPage* openAnalyzer(GalleryFrame& frame, const CrashAnalysis& analysis)
{
    CrashAnalysisNotifier& holder = frame.container().read(crashAnalysisHolder);
    settleUntil(frame, [&holder] { return !holder.state().isLoading(); });
    holder.setState(AsyncValue<CrashAnalysis>::data(analysis));
    frame.router().push(QStringLiteral("/details/bsod"));
    frame.settle();
    // Pages popped by earlier steps may linger until deleted.
    for (BsodAnalyzerPage* page : frame.window().findChildren<BsodAnalyzerPage*>()) {
        if (page->isVisible()) {
            return page;
        }
    }
    return nullptr;
}

// The states no simulated machine shows: the dumps alone after the event log
// failed, a protected dump folder, and a dump row opened.
void saveBsodStates(GalleryFrame& frame)
{
    const std::vector<MinidumpFile> dumps {
        galleryDump("052824-10359-01.dmp", mayAt(28, 17, 21), "0x50", FaultingDriver { QStringLiteral("igdkmd64.sys"), 0x4A1B2E, false }),
        galleryDump("052024-9828-01.dmp", mayAt(20, 12, 2), "0x1A"),
        galleryDump("051424-8953-01.dmp", mayAt(14, 21, 40), "0x133"),
    };
    CrashAnalysis fromDumps;
    fromDumps.dumps = dumps;
    MinidumpFile broken = galleryDump("051024-7710-01.dmp", mayAt(10, 9, 5), "");
    broken.parseError = DumpParseError::truncatedHeader;
    broken.parameters.clear();
    broken.driverLookup.reset();
    fromDumps.dumps.push_back(broken);
    fromDumps.eventLogRead = false;
    fromDumps.diskErrors = DiskErrorLog::unread();
    openAnalyzer(frame, fromDumps);
    frame.saveWindow(QStringLiteral("bsod-dumps-only"));
    frame.router().pop();

    CrashAnalysis protectedFolder;
    protectedFolder.dumpSettings = { true, QStringLiteral("C:\\WINDOWS\\Minidump") };
    protectedFolder.dumpFolderProtected = true;
    protectedFolder.diskErrors = { true, true, {}, {} };
    protectedFolder.events = { { SystemEventKind::bugcheck, mayAt(28, 17, 21), { QStringLiteral("0x0000001a") }, {}, {} },
        { SystemEventKind::unexpectedShutdown, mayAt(30, 8, 12), {}, {}, {} } };
    openAnalyzer(frame, protectedFolder);
    frame.saveWindow(QStringLiteral("bsod-protected-folder"));
    frame.router().pop();

    CrashAnalysis expanded = fromDumps;
    expanded.eventLogRead = true;
    expanded.dumpSettings = { true, QStringLiteral("C:\\WINDOWS\\Minidump") };
    expanded.diskErrors = { true, true, {}, {} };
    if (BsodAnalyzerPage* page = openAnalyzer(frame, expanded)) {
        for (DumpRow* row : page->dumpRows()) {
            row->setExpanded(true);
        }
        frame.settle();
    }
    frame.saveWindow(QStringLiteral("bsod-dump-rows-expanded"));
    frame.router().pop();
    frame.container().read(crashAnalysisHolder).reanalyze();
}

// A driver the confirmation treats as sensitive, installed for all users.
InstalledProgram sensitiveDriver()
{
    InstalledProgram program;
    program.id = QStringLiteral("HKLM:\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\RealtekAudio");
    program.name = QStringLiteral("Realtek High Definition Audio Driver");
    program.publisher = QStringLiteral("Realtek Semiconductor Corp.");
    program.version = QStringLiteral("6.0.9235.1");
    program.sizeBytes = 312'475'648;
    program.installLocation = QStringLiteral("C:\\Program Files\\Realtek\\Audio\\HDA");
    program.scope = AppScope::machine;
    program.bits = 64;
    program.uninstallCommand = QStringLiteral("\"C:\\Program Files\\Realtek\\Audio\\HDA\\RtlUpd64.exe\" -r -m");
    program.registryKeyPath = program.id;
    return program;
}

void saveOutcomeDialogs(GalleryFrame& frame)
{
    const AppLocalizations& l = localizationOf(&frame.window());
    UninstallOutcome launched { true, true, false, false, false, false, l.uninstallLaunched() };
    UninstallOutcome reboot { true, false, false, false, false, true,
        l.uninstallRebootNeeded() + QLatin1Char('\n') + l.uninstallRestorePointWarning() + l.restorePointProtectionOff() };
    UninstallOutcome failed { false, false, false, false, false, false, l.uninstallCode1603() };
    const std::pair<const char*, UninstallOutcome> outcomes[] = {
        { "uninstall-outcome-launched", launched }, { "uninstall-outcome-reboot", reboot }, { "uninstall-outcome-failed", failed } };
    for (const auto& [name, outcome] : outcomes) {
        frame.saveDialog(new UninstallOutcomeDialog(QStringLiteral("Zoom Workplace (64-bit)"), outcome, &frame.window()), QLatin1String(name));
    }
}

// The page while an uninstall runs: the band, the spinner of its row and
// every other action held.
void saveUninstallerBusy(GalleryFrame& frame)
{
    InstalledProgramsNotifier& programs = frame.container().read(installedProgramsHolder);
    UninstallPageNotifier& page = frame.container().read(uninstallPageHolder);
    settleUntil(frame, [&programs] { return !programs.state().isLoading(); });
    // A row near the top, so that its spinner is in the picture.
    const std::vector<InstalledProgram>& shown = frame.container().read(visibleProgramsHolder).value();
    const InstalledProgram busy = shown.size() > 1 ? shown[1] : InstalledProgram {};
    page.setState(page.state().copyWith(std::nullopt, std::nullopt, std::nullopt, true, busy.id, programDisplayName(busy)));
    openOnceLoaded(frame, QStringLiteral("/details/uninstaller"), programs);
    frame.saveWindow(QStringLiteral("uninstaller-busy"));
    frame.router().pop();
    page.setState(page.state().copyWith(std::nullopt, std::nullopt, std::nullopt, false, std::nullopt, std::nullopt, true));
}

// The log with a record of each badge, then emptied.
void saveRemovedApps(GalleryFrame& frame)
{
    AppDatabase& database = frame.container().read(appDatabaseHolder);
    RemovedAppsLog& log = frame.container().read(removedAppsHolder);
    const auto run = [&frame](QCoro::Task<void> task) {
        bool done = false;
        [](QCoro::Task<void> inner, bool* finished) -> QCoro::Task<void> {
            try {
                co_await std::move(inner);
            } catch (...) {
            }
            *finished = true;
        }(std::move(task), &done);
        settleUntil(frame, [&done] { return done; });
    };
    const QString scanOne = QStringLiteral(R"({"items":[{"type":"file_dir","path":"C:\\Users\\Omar\\AppData\\Roaming\\Acme Player"}],"guarded":0})");
    const QString scanThree = QStringLiteral(R"({"items":[{"type":"file_dir","path":"C:\\A"},{"type":"file_dir","path":"C:\\B"},)"
                                             R"({"type":"registry_key","path":"HKCU:\\Software\\Acme"}],"guarded":1})");
    run(recordRemovedProgram(database, QStringLiteral("Acme “Player” ’24"), QStringLiteral("C:\\Program Files\\Acme Player"),
        QStringLiteral("Acme Media"), QString(), scanThree));
    run(recordRemovedProgram(database, QStringLiteral("برنامج المحاسبة الذكي"), QString(), QString(), QString(), scanOne));
    run(recordRemovedProgram(database, QStringLiteral("Zoom Workplace (64-bit)"), QStringLiteral("C:\\Users\\Omar\\AppData\\Roaming\\Zoom"),
        QStringLiteral("Zoom Video Communications, Inc."), QString(), QStringLiteral(R"({"items":[],"guarded":0})")));
    settleUntil(frame, [&log] { return log.state().hasData() && log.state().value().size() >= 3; });
    frame.router().push(QStringLiteral("/details/removed-apps"));
    frame.settle();
    frame.saveWindow(QStringLiteral("removed-apps"));
    frame.router().pop();
    if (log.state().hasData()) {
        for (const RemovedApp& app : std::vector<RemovedApp>(log.state().value())) {
            run(deleteRemovedApp(database, app.id));
        }
    }
    settleUntil(frame, [&log] { return log.state().hasData() && log.state().value().empty(); });
    frame.router().push(QStringLiteral("/details/removed-apps"));
    frame.settle();
    frame.saveWindow(QStringLiteral("removed-apps-empty"));
    frame.router().pop();
}

} // namespace

void registerProgramsGallery(GalleryRegistry& registry)
{
    // Each machine's own pages: its startup items (with or without
    // administrator rights), its driver problems and its Windows 11 verdict.
    registry.addPerMachine(QStringLiteral("startup"), [](GalleryFrame& frame) {
        openOnceLoaded(frame, QStringLiteral("/details/startup"), frame.container().read(startupItemsHolder));
        frame.saveWindow(QStringLiteral("startup"));
    });
    registry.addPerMachine(QStringLiteral("drivers"), [](GalleryFrame& frame) {
        openOnceLoaded(frame, QStringLiteral("/details/updates"), frame.container().read(driverHealthHolder));
        frame.saveWindow(QStringLiteral("drivers"));
    });
    registry.addPerMachine(QStringLiteral("win11"), [](GalleryFrame& frame) {
        openOnceLoaded(frame, QStringLiteral("/details/win11"), frame.container().read(win11ReadinessHolder));
        frame.saveWindow(QStringLiteral("win11"));
    });
    // Stable, the memory pattern with its drivers, disabled dumps with disk
    // errors inside and outside, and the analysis that fails for want of both.
    registry.addPerMachine(QStringLiteral("bsod"), [](GalleryFrame& frame) {
        openOnceLoaded(frame, QStringLiteral("/details/bsod"), frame.container().read(crashAnalysisHolder));
        frame.saveWindow(QStringLiteral("bsod"));
    });
    registry.add(QStringLiteral("bsod-states"), saveBsodStates);
    registry.add(QStringLiteral("drivers-pending"), savePendingUpdates);
    registry.add(QStringLiteral("win11-states"), saveWin11States);
    registry.add(QStringLiteral("startup-disable-dialog"), [](GalleryFrame& frame) {
        StartupItem item;
        item.name = QStringLiteral("AvastUI.exe");
        item.hive = StartupHive::localMachine;
        item.enabled = true;
        frame.saveDialog(startupDisableDialog(item, &frame.window()), QStringLiteral("startup-disable-dialog"));
    });
    registry.add(QStringLiteral("leftovers-dialog"), [](GalleryFrame& frame) {
        frame.saveDialog(leftoversDialog(frame, sampleLeftovers()), QStringLiteral("leftovers-dialog"));
    });
    registry.add(QStringLiteral("leftovers-dialog-error"), [](GalleryFrame& frame) {
        LeftoversDialog* dialog = leftoversDialog(frame, sampleLeftovers());
        const AppLocalizations& l = localizationOf(&frame.window());
        const LeftoverDeleteResult result { false,
            { { LeftoverDeleteFailReason::protectedPath, QStringLiteral("C:\\Users\\Omar\\My Documents\\Acme") },
                { LeftoverDeleteFailReason::missing, QStringLiteral("C:\\ProgramData\\Acme Media") },
                { LeftoverDeleteFailReason::backupFailed, QStringLiteral("HKCU:\\Software\\Acme Player") } },
            QString() };
        dialog->showError(l.leftoversFailedPrefix() + leftoverFailureSummary(result, l));
        frame.saveDialog(dialog, QStringLiteral("leftovers-dialog-error"));
    });
    // Each machine's programs as it lists them, with its rights.
    registry.addPerMachine(QStringLiteral("uninstaller"), [](GalleryFrame& frame) {
        openOnceLoaded(frame, QStringLiteral("/details/uninstaller"), frame.container().read(installedProgramsHolder));
        frame.saveWindow(QStringLiteral("uninstaller"));
    });
    registry.add(QStringLiteral("uninstaller-busy"), saveUninstallerBusy);
    registry.add(QStringLiteral("uninstall-confirm-sensitive"), [](GalleryFrame& frame) {
        auto* dialog = new ConfirmProgramRemovalDialog(sensitiveDriver(), QByteArray(), &frame.window());
        frame.saveDialog(dialog, QStringLiteral("uninstall-confirm-sensitive"));
    });
    registry.add(QStringLiteral("uninstall-outcomes"), saveOutcomeDialogs);
    registry.add(QStringLiteral("removed-apps"), saveRemovedApps);
    registry.add(QStringLiteral("leftovers-dialog-empty"), [](GalleryFrame& frame) {
        frame.saveDialog(leftoversDialog(frame, {}), QStringLiteral("leftovers-dialog-empty"));
    });
}

} // namespace brenvik

#include "rescue/rescue_backup_notifier.h"

#include "base/formatters.h"
#include "base/settings_access.h"
#include "base/uuid.h"
#include "rescue/rescue_backup_rules.h"
#include "rescue/rescue_package.h"
#include "rescue/rescue_step_reply.h"
#include "rescue/sealed_file.h"
#include "system/failure.h"
#include "system/file_tree.h"
#include "system/json_readers.h"
#include "system/probe_errors.h"
#include "system/thread_pool_task.h"
#include "system/win32/environment_variables.h"
#include "system/windows_path.h"

#include <QFutureWatcher>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <exception>
#include <utility>

namespace brenvik {

namespace {

using namespace std::chrono_literals;

const QString kEstimateScript = QStringLiteral("assets/scripts/probes/rescue_estimate.ps1");
const QString kWifiScript = QStringLiteral("assets/scripts/actions/rescue_export_wifi.ps1");
const QString kDriversScript = QStringLiteral("assets/scripts/actions/rescue_export_drivers.ps1");
const QString kBrowsersScript = QStringLiteral("assets/scripts/actions/rescue_export_browsers.ps1");
const QString kProgramsScript = QStringLiteral("assets/scripts/probes/installed_apps_snapshot.ps1");
constexpr auto kEstimateTimeout = 60s;
constexpr auto kWifiTimeout = 40s;
constexpr auto kDriversTimeout = 360s;
constexpr auto kBrowsersTimeout = 40s;
constexpr auto kProgramsTimeout = 60s;
// pnputil goes on writing gigabytes after the six minutes the page waits;
// the PowerShell process is only taken as hung well after that.
constexpr auto kDriversGrace = std::chrono::milliseconds(10min);

const QString kSealedWifiSuffix = QStringLiteral(".xml.bvx");
// GCC's coroutines cannot hold a QStringLiteral: the texts of the steps live here.
const QString kStagingPrefix = QStringLiteral("brenvik_wifi_");
const QString kWifiFolder = QStringLiteral("wifi");
const QString kDriversFolder = QStringLiteral("drivers");
const QString kAppsCsv = QStringLiteral("apps.csv");
const QString kXml = QStringLiteral(".xml");
const QString kInf = QStringLiteral(".inf");

ScriptParameters destinationParameter(const QString& destination)
{
    return { { QStringLiteral("Destination"), destination } };
}

// The bookmark files to copy: one {"browser", "profile", "sourcePath"} per profile, compact.
ScriptParameters browserParameters(const QString& packageFolder, const std::vector<RescueBrowserProfile>& profiles)
{
    Json sources = Json::array();
    for (const RescueBrowserProfile& profile : profiles) {
        sources.push_back(Json { { "browser", profile.browser.toStdString() }, { "profile", profile.profile.toStdString() },
            { "sourcePath", profile.sourcePath.toStdString() } });
    }
    return { { QStringLiteral("Destination"), packageFolder }, { QStringLiteral("Sources"), QString::fromStdString(sources.dump()) } };
}

RescueStepResult failedStep(const QString& error)
{
    return RescueStepResult { .ok = false, .count = 0, .error = error, .warning = std::nullopt };
}

RescueStepResult savedStep(std::int64_t count)
{
    return RescueStepResult { .ok = true, .count = count, .error = std::nullopt, .warning = std::nullopt };
}

// Its own coroutine, so that the task owns its arguments however the caller's lambda lives.
QCoro::Task<void> sealInPlace(std::function<QCoro::Task<int>(QString, QString, bool)> seal, QString folder, QString extension,
    bool recursive)
{
    co_await seal(std::move(folder), std::move(extension), recursive);
}

// The sealed profiles, and nothing else, go onto the destination drive.
void copySealedProfiles(FileLayer& files, const QString& staging, const QString& target)
{
    createFolders(files, target);
    for (const FolderEntry& entry : files.list(staging)) {
        if (entry.kind == FileKind::file && entry.name.toLower().endsWith(kSealedWifiSuffix)) {
            files.copyFile(joinWindowsPath(staging, entry.name), joinWindowsPath(target, entry.name));
        }
    }
}

} // namespace

struct RescueBackupNotifier::Run {
    QString packageFolder;
    RescueInventory inventory;
    RescueStepResults results;
    bool appsCsvIncluded = false;
};

// Measures the drivers folder while the export and its sealing run. The walk
// runs on the thread pool; a tick that finds the previous one still walking
// does nothing, and a walk that ends after stop() publishes nothing.
class RescueBackupNotifier::DriverPoll {
public:
    DriverPoll(RescueBackupNotifier& owner, std::shared_ptr<FileLayer> files, QString folder, std::chrono::milliseconds interval)
        : m_owner(&owner), m_alive(owner.m_alive), m_files(std::move(files)), m_folder(std::move(folder))
    {
        m_timer.setInterval(interval);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_timer.start();
    }
    ~DriverPoll() { stop(); }
    DriverPoll(const DriverPoll&) = delete;
    DriverPoll& operator=(const DriverPoll&) = delete;

    void stop()
    {
        m_timer.stop();
        m_flags->active = false;
    }

private:
    struct Flags {
        bool active = true;
        bool busy = false;
    };

    void tick()
    {
        if (m_flags->busy) {
            return;
        }
        m_flags->busy = true;
        auto* watcher = new QFutureWatcher<std::int64_t>();
        const std::shared_ptr<Flags> flags = m_flags;
        const std::shared_ptr<bool> alive = m_alive;
        RescueBackupNotifier* owner = m_owner;
        QObject::connect(watcher, &QFutureWatcher<std::int64_t>::finished, watcher, [watcher, flags, alive, owner] {
            flags->busy = false;
            if (flags->active && *alive) {
                owner->offerDriverBytes(watcher->result());
            }
            watcher->deleteLater();
        });
        watcher->setFuture(QtConcurrent::run(
            [files = m_files, folder = m_folder] { return countPackageFiles(*files, folder).bytes; }));
    }

    // Used only while `m_alive` holds: the poll may outlive the holder in a run's frame.
    RescueBackupNotifier* m_owner;
    std::shared_ptr<bool> m_alive;
    std::shared_ptr<FileLayer> m_files;
    QString m_folder;
    QTimer m_timer;
    std::shared_ptr<Flags> m_flags = std::make_shared<Flags>();
};

RescueEstimate parseRescueEstimate(const Json& reply)
{
    if (!reply.is_object()) {
        throw FormatError("rescue_estimate.ps1 did not return an object");
    }
    const auto read = [&reply](const char* key) { return reply.contains(key) ? reply.at(key) : Json(); };
    return RescueEstimate {
        .driveLetter = jsonText(read("driveLetter")),
        .freeBytes = parseLenientInt(read("freeBytes")),
        .driversBytes = parseLenientInt(read("driversBytes")),
        .wifiBytes = parseLenientInt(read("wifiBytes")),
        .browsersBytes = parseLenientInt(read("browsersBytes")),
        .appsBytes = parseLenientInt(read("appsBytes")),
        .docsBytes = parseLenientInt(read("docsBytes")),
    };
}

RescueBackupEnvironment systemRescueBackupEnvironment(AppContainer& container)
{
    SystemQueryService& service = container.read(systemQueryServiceHolder);
    RescueBackupEnvironment environment;
    environment.runScript = [&service](QString script, ScriptParameters parameters, std::chrono::milliseconds timeout,
                                std::optional<LongCommand> longCommand) {
        return service.runScript(std::move(script), std::move(parameters), timeout, longCommand);
    };
    environment.files = systemFileLayer();
    environment.inventory = [&container] { return container.read(rescueInventoryHolder).current(); };
    environment.sealFolder = [&container](QString folder, QString extension, bool recursive) {
        return brenvik::sealFolder(container.read(settingsAccessHolder).value(), systemFileLayer(), std::move(folder),
            std::move(extension), recursive);
    };
    environment.now = [] { return QDateTime::currentDateTime(); };
    environment.systemDrive = [] { return systemDriveLetter(); };
    environment.stagingRoot = [] { return QString::fromStdU16String(win32::temporaryFolder()); };
    return environment;
}

RescueBackupNotifier::RescueBackupNotifier(RescueBackupEnvironment environment) : m_environment(std::move(environment)) {}

RescueBackupNotifier::~RescueBackupNotifier()
{
    *m_alive = false;
}

void RescueBackupNotifier::publish(RescueBackupState state)
{
    m_state = std::move(state);
    emit changed();
}

void RescueBackupNotifier::setDestination(const QString& destination)
{
    if (m_state.phase == RescuePhase::running) {
        return;
    }
    RescueBackupState fresh;
    fresh.destination = destination.trimmed();
    fresh.selected = m_state.selected;
    publish(std::move(fresh));
}

void RescueBackupNotifier::toggleStep(RescueStepId step)
{
    if (m_state.phase == RescuePhase::running || step == RescueStepId::docs) {
        return;
    }
    RescueBackupState fresh;
    fresh.destination = m_state.destination;
    fresh.selected = m_state.selected;
    if (!fresh.selected.erase(step)) {
        fresh.selected.insert(step);
    }
    publish(std::move(fresh));
}

void RescueBackupNotifier::reset()
{
    if (m_state.phase == RescuePhase::running) {
        return;
    }
    RescueBackupState fresh;
    fresh.destination = m_state.destination;
    publish(std::move(fresh));
}

void RescueBackupNotifier::offerDriverBytes(std::int64_t bytes)
{
    const bool running = std::any_of(m_state.steps.begin(), m_state.steps.end(), [](const RescueStepRow& row) {
        return row.step == RescueStepId::drivers && row.status == StepStatus::running;
    });
    if (!running || bytes <= m_state.driversBytesWritten.value_or(0)) {
        return;
    }
    RescueBackupState state = m_state;
    state.driversBytesWritten = bytes;
    publish(std::move(state));
}

QCoro::Task<std::optional<RescueEstimate>> RescueBackupNotifier::estimate(QString destination)
{
    try {
        const Json reply = co_await m_environment.runScript(kEstimateScript, destinationParameter(destination),
            std::chrono::duration_cast<std::chrono::milliseconds>(kEstimateTimeout), std::nullopt);
        co_return parseRescueEstimate(reply);
    } catch (...) {
        // Without a measurement the run goes on without the space check.
        co_return std::nullopt;
    }
}

QCoro::Task<void> RescueBackupNotifier::runRescueBackup()
{
    if (m_state.phase == RescuePhase::running || m_state.destination.trimmed().isEmpty()) {
        co_return;
    }
    const AppLocalizations& l = currentAppLocalizations();
    const QString destination = m_state.destination.trimmed();
    if (const std::optional<QString> drive = systemDriveOf(destination, m_environment.systemDrive())) {
        RescueBackupState refused = m_state;
        refused.error = l.rescueSystemDriveRefused().arg(*drive);
        publish(std::move(refused));
        co_return;
    }
    RescueBackupState started;
    started.phase = RescuePhase::running;
    started.destination = destination;
    started.selected = m_state.selected;
    started.steps = initialStepRows(started.selected);
    publish(std::move(started));

    const std::shared_ptr<bool> alive = m_alive;
    const std::optional<RescueEstimate> measured = co_await estimate(destination);
    if (!*alive) {
        co_return;
    }
    if (measured) {
        RescueBackupState state = m_state;
        state.estimate = measured;
        if (!rescueEstimateFits(*measured, state.selected)) {
            state.error = l.rescueNotEnoughSpace().arg(measured->driveLetter,
                formatByteSize(rescueNeededBytes(*measured, state.selected)), formatByteSize(measured->freeBytes),
                formatByteSize(measured->driversBytes));
            state.phase = RescuePhase::done;
            publish(std::move(state));
            co_return;
        }
        publish(std::move(state));
    }

    Run run;
    run.packageFolder = joinWindowsPath(destination, rescuePackageFolderName(m_environment.now()));
    try {
        run.inventory = co_await m_environment.inventory();
    } catch (...) {
        // The reports then show empty names; the browser step has nothing to save.
    }
    if (!*alive) {
        co_return;
    }

    std::exception_ptr failure;
    try {
        auto makeFolder = [files = m_environment.files, folder = run.packageFolder] { createFolders(*files, folder); };
        co_await onThreadPool(std::move(makeFolder));
        const std::vector<RescueStepId> steps = rescueOrderedSteps(m_state.selected);
        for (const RescueStepId step : steps) {
            if (!*alive) {
                co_return;
            }
            std::function<QCoro::Task<RescueStepResult>()> action;
            switch (step) {
            case RescueStepId::wifi:
                action = [this, &run] { return exportWifi(run); };
                break;
            case RescueStepId::drivers:
                action = [this, &run] { return exportDrivers(run); };
                break;
            case RescueStepId::browsers:
                action = [this, &run] { return exportBrowsers(run); };
                break;
            case RescueStepId::apps:
                action = [this, &run] { return listPrograms(run); };
                break;
            case RescueStepId::docs:
                action = [this, &run] { return writeDocs(run); };
                break;
            }
            co_await runRescueStep(run, step, std::move(action));
        }
        if (!*alive) {
            co_return;
        }
        auto count = [files = m_environment.files, folder = run.packageFolder] { return countPackageFiles(*files, folder); };
        const PackageFileCount counted = co_await onThreadPool(std::move(count));
        if (!*alive) {
            co_return;
        }
        RescueBackupState finished = m_state;
        finished.result = RescueBackupResult { .bytes = counted.bytes, .files = counted.files, .path = run.packageFolder };
        finished.phase = RescuePhase::done;
        publish(std::move(finished));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && *alive) {
        RescueBackupState failed = m_state;
        failed.error = describeProbeError(failure);
        failed.phase = RescuePhase::done;
        publish(std::move(failed));
    }
}

QCoro::Task<void> RescueBackupNotifier::runRescueStep(
    Run& run, RescueStepId step, std::function<QCoro::Task<RescueStepResult>()> action)
{
    const AppLocalizations& l = currentAppLocalizations();
    const std::shared_ptr<bool> alive = m_alive;
    RescueBackupState state = m_state;
    state.steps = setStepRow(state.steps, step, StepStatus::running);
    publish(std::move(state));

    RescueStepResult result;
    try {
        result = co_await action();
    } catch (...) {
        result = failedStep(describeProbeError(std::current_exception()));
    }
    if (!*alive) {
        co_return;
    }
    run.results.emplace_back(step, result);

    const StepStatus status = !result.ok ? StepStatus::failed : result.count < 1 ? StepStatus::skipped : StepStatus::done;
    std::optional<QString> message;
    if (status == StepStatus::failed) {
        message = result.error;
    } else if (result.count < 1) {
        message = l.rescueNothingToSave();
    } else {
        message = l.itemCountMessage(result.count);
    }
    RescueBackupState updated = m_state;
    updated.steps = setStepRow(updated.steps, step, status, message, result.warning);
    publish(std::move(updated));
}

QCoro::Task<RescueStepResult> RescueBackupNotifier::exportWifi(Run& run)
{
    const AppLocalizations& l = currentAppLocalizations();
    // A copy: the holder may go while this waits.
    const RescueBackupEnvironment environment = m_environment;
    const std::shared_ptr<FileLayer> files = environment.files;
    // The plain profiles hold the passwords: they are exported and sealed in
    // a private folder on the local disk, and only the sealed files travel to
    // the drive, where a deleted plain file would stay readable.
    const QString staging = joinWindowsPath(environment.stagingRoot(), kStagingPrefix + newUuidV4());
    RescueStepResult result;
    std::exception_ptr failure;
    try {
        auto makeStaging = [files, staging] { createFolders(*files, staging); };
        co_await onThreadPool(std::move(makeStaging));
        const Json reply = co_await environment.runScript(kWifiScript, destinationParameter(staging),
            std::chrono::duration_cast<std::chrono::milliseconds>(kWifiTimeout), std::nullopt);
        result = parseRescueStepResult(reply, l);
        if (result.ok) {
            bool sealed = true;
            try {
                co_await environment.sealFolder(staging, kXml, false);
            } catch (...) {
                sealed = false;
            }
            if (sealed) {
                auto copy = [files, staging, target = joinWindowsPath(run.packageFolder, kWifiFolder)] {
                    copySealedProfiles(*files, staging, target);
                };
                co_await onThreadPool(std::move(copy));
            } else {
                result = failedStep(l.rescueWifiNotSealed());
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    auto removeStaging = [files, staging] {
        try {
            if (statusIfExists(*files, staging)) {
                removeTree(*files, staging);
            }
        } catch (const std::exception&) {
            // The user's temporary folder is left to Windows' own clean-up.
        }
    };
    co_await onThreadPool(std::move(removeStaging));
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return result;
}

QCoro::Task<RescueStepResult> RescueBackupNotifier::exportDrivers(Run& run)
{
    const AppLocalizations& l = currentAppLocalizations();
    const RescueBackupEnvironment environment = m_environment;
    const QString driversFolder = joinWindowsPath(run.packageFolder, kDriversFolder);
    DriverPoll poll(*this, environment.files, driversFolder, environment.driverPollInterval);
    const Json reply = co_await environment.runScript(kDriversScript, destinationParameter(run.packageFolder),
        std::chrono::duration_cast<std::chrono::milliseconds>(kDriversTimeout), LongCommand { kDriversGrace });
    const RescueStepResult exported = parseRescueStepResult(reply, l);
    auto seal = [sealFolder = environment.sealFolder, driversFolder] {
        return sealInPlace(sealFolder, driversFolder, kInf, true);
    };
    const RescueStepResult result = co_await sealWithFallback(exported, seal, l);
    poll.stop();
    co_return result;
}

QCoro::Task<RescueStepResult> RescueBackupNotifier::exportBrowsers(Run& run)
{
    if (run.inventory.browsers.empty()) {
        co_return savedStep(0);
    }
    const Json reply = co_await m_environment.runScript(kBrowsersScript,
        browserParameters(run.packageFolder, run.inventory.browsers),
        std::chrono::duration_cast<std::chrono::milliseconds>(kBrowsersTimeout), std::nullopt);
    co_return parseRescueStepResult(reply, currentAppLocalizations());
}

QCoro::Task<RescueStepResult> RescueBackupNotifier::listPrograms(Run& run)
{
    const RescueBackupEnvironment environment = m_environment;
    try {
        const Json reply = co_await environment.runScript(
            kProgramsScript, {}, std::chrono::duration_cast<std::chrono::milliseconds>(kProgramsTimeout), std::nullopt);
        const QByteArray csv = buildAppsCsv(reply);
        auto write = [files = environment.files, path = joinWindowsPath(run.packageFolder, kAppsCsv), csv] {
            writePackageFile(*files, path, csv);
        };
        co_await onThreadPool(std::move(write));
        run.appsCsvIncluded = true;
        co_return savedStep(appsCsvCount(csv));
    } catch (...) {
        co_return failedStep(describeProbeError(std::current_exception()));
    }
}

QCoro::Task<RescueStepResult> RescueBackupNotifier::writeDocs(Run& run)
{
    co_await writeRescueDocs(m_environment.files, run.packageFolder, run.inventory, run.results, run.appsCsvIncluded,
        currentAppLocalizations());
    co_return savedStep(3);
}

} // namespace brenvik

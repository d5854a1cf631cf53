#include "rescue/rescue_backup_notifier.h"

#include "base/app_localizations.h"
#include "rescue/rescue_package.h"
#include "rescue/sealed_file.h"
#include "system/completion.h"
#include "system/failure.h"
#include "system/file_layer_test_support.h"
#include "system/probe_errors.h"

#include <QDir>
#include <QDirIterator>

#include <gtest/gtest.h>

#include <map>

namespace brenvik {
namespace {

using namespace std::chrono_literals;
using testing::await;

const QString kRunPhrase = QStringLiteral("test phrase of this run");

struct ScriptCall {
    QString script;
    ScriptParameters parameters;
    std::chrono::milliseconds timeout;
    bool longCommand = false;
};

// A script's answer in the fake run: the reply, or a failure it throws; it
// may write files first, as the real exports do.
using ScriptAnswer = std::function<QCoro::Task<Json>(const ScriptParameters&)>;

QString parameter(const ScriptParameters& parameters, const QString& name)
{
    for (const auto& [key, value] : parameters) {
        if (key == name) {
            return value;
        }
    }
    return {};
}

ScriptAnswer answer(Json reply)
{
    return [reply](const ScriptParameters&) -> QCoro::Task<Json> { co_return Json(reply); };
}

QCoro::Task<int> sealWithTestKey(std::shared_ptr<FileLayer> files, QString folder, QString extension, bool recursive)
{
    co_return sealFolderWithKey(sealingKeyFromPhrase(kRunPhrase), *files, folder, extension, recursive);
}

class RescueBackupRunTest : public testing::SandboxTest {
protected:
    const QString kStaging = QStringLiteral("C:\\Users\\Omar\\AppData\\Local\\Temp");
    const QDateTime kNow = QDateTime(QDate(2026, 12, 17), QTime(21, 40));
    const QString kPackage = QStringLiteral("D:\\Backup\\Brenvik_Rescue_20261217_2140");

    void SetUp() override
    {
        SandboxTest::SetUp();
        applyLocale(QStringLiteral("en"));
        makeFolder(kStaging);
        makeFolder(QStringLiteral("D:\\Backup"));
        inventory.machineName = QStringLiteral("WORN-1");
        inventory.browsers = { RescueBrowserProfile { QStringLiteral("Edge"), QStringLiteral("Default"),
            QStringLiteral("C:\\Users\\Omar\\Edge\\Bookmarks") } };
        scripts[QStringLiteral("rescue_estimate.ps1")] = answer(Json { { "driveLetter", "D:" }, { "freeBytes", -1 } });
        scripts[QStringLiteral("rescue_export_wifi.ps1")] = [this](const ScriptParameters& p) -> QCoro::Task<Json> {
            const QString folder = parameter(p, QStringLiteral("Destination"));
            put(folder + QStringLiteral("\\Wi-Fi-Home.xml"), "<WLANProfile><keyMaterial>secret-home</keyMaterial></WLANProfile>");
            put(folder + QStringLiteral("\\Wi-Fi-Cafe.xml"), "<WLANProfile/>");
            co_return Json { { "ok", true }, { "count", 2 }, { "missing", Json::array() }, { "noKey", Json::array() } };
        };
        scripts[QStringLiteral("rescue_export_drivers.ps1")] = [this](const ScriptParameters& p) -> QCoro::Task<Json> {
            const QString folder = parameter(p, QStringLiteral("Destination")) + QStringLiteral("\\drivers\\net.inf_amd64_1");
            put(folder + QStringLiteral("\\net.inf"), "[Version]");
            put(folder + QStringLiteral("\\net.cat"), "catalogue");
            put(folder + QStringLiteral("\\sub\\deep.INF"), "[Version]");
            co_return Json { { "ok", true }, { "count", 1 } };
        };
        scripts[QStringLiteral("rescue_export_browsers.ps1")] = answer(Json { { "ok", true }, { "count", 1 } });
        scripts[QStringLiteral("installed_apps_snapshot.ps1")]
            = answer(Json::parse(R"({"apps":[{"name":"7-Zip","version":"23.01","publisher":"Igor Pavlov"},{"name":"VLC"}]})"));
    }

    void TearDown() override
    {
        applyLocale(QStringLiteral("ar"));
        SandboxTest::TearDown();
    }

    RescueBackupEnvironment environment()
    {
        RescueBackupEnvironment environment;
        environment.runScript = [this](QString script, ScriptParameters parameters, std::chrono::milliseconds timeout,
                                    std::optional<LongCommand> longCommand) {
            return run(std::move(script), std::move(parameters), timeout, longCommand.has_value());
        };
        environment.files = files;
        environment.inventory = [this]() -> QCoro::Task<RescueInventory> {
            if (inventoryFails) {
                throw FormatError("rescue_inventory.ps1 did not return an object");
            }
            co_return RescueInventory(inventory);
        };
        environment.sealFolder = [this](QString folder, QString extension, bool recursive) {
            if (sealFails && extension == QLatin1String(".xml")) {
                throw FileSystemError("There is not enough space on the disk.", 112);
            }
            return sealWithTestKey(files, std::move(folder), std::move(extension), recursive);
        };
        environment.now = [this] { return kNow; };
        environment.systemDrive = [] { return QStringLiteral("C:"); };
        environment.stagingRoot = [this] { return kStaging; };
        environment.driverPollInterval = 5ms;
        return environment;
    }

    QCoro::Task<Json> run(QString script, ScriptParameters parameters, std::chrono::milliseconds timeout, bool longCommand)
    {
        calls.push_back(ScriptCall { script, parameters, timeout, longCommand });
        const QString name = script.section(QLatin1Char('/'), -1);
        const auto found = scripts.find(name);
        if (found == scripts.end()) {
            throw PowerShellException("no answer for " + name.toStdString());
        }
        const ScriptAnswer reply = found->second;
        co_return co_await reply(parameters);
    }

    QStringList scriptNames() const
    {
        QStringList names;
        for (const ScriptCall& call : calls) {
            names.append(call.script.section(QLatin1Char('/'), -1));
        }
        return names;
    }

    // Every file of the drive folder, relative to it, "/"-separated, sorted.
    QStringList filesBelow(const QString& windowsPath) const
    {
        QStringList found;
        const QString root = QString::fromStdString(local(windowsPath).string());
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            found.append(QDir(root).relativeFilePath(it.next()));
        }
        found.sort();
        return found;
    }

    const RescueStepRow& row(const RescueBackupNotifier& notifier, RescueStepId step)
    {
        return notifier.state().steps.at(static_cast<std::size_t>(step));
    }

    std::shared_ptr<FileLayer> files = std::make_shared<SystemFileLayer>();
    std::map<QString, ScriptAnswer> scripts;
    std::vector<ScriptCall> calls;
    RescueInventory inventory;
    bool inventoryFails = false;
    bool sealFails = false;
};

TEST_F(RescueBackupRunTest, AFullRunExportsSealsAndReportsEveryStepInOrder)
{
    const EnglishLocalizations en;
    RescueBackupNotifier notifier(environment());
    notifier.setDestination(QStringLiteral("  D:\\Backup "));
    await(notifier.runRescueBackup());

    const RescueBackupState& state = notifier.state();
    ASSERT_EQ(state.phase, RescuePhase::done);
    EXPECT_EQ(state.error, std::nullopt);
    EXPECT_EQ(scriptNames(),
        (QStringList { QStringLiteral("rescue_estimate.ps1"), QStringLiteral("rescue_export_wifi.ps1"),
            QStringLiteral("rescue_export_drivers.ps1"), QStringLiteral("rescue_export_browsers.ps1"),
            QStringLiteral("installed_apps_snapshot.ps1") }));
    EXPECT_EQ(parameter(calls[0].parameters, QStringLiteral("Destination")), QStringLiteral("D:\\Backup"));
    EXPECT_EQ(calls[2].timeout, 360s);
    EXPECT_TRUE(calls[2].longCommand) << "the driver export may outlive its wait";
    EXPECT_EQ(parameter(calls[2].parameters, QStringLiteral("Destination")), kPackage);
    EXPECT_EQ(parameter(calls[3].parameters, QStringLiteral("Sources")),
        QStringLiteral(R"([{"browser":"Edge","profile":"Default","sourcePath":"C:\\Users\\Omar\\Edge\\Bookmarks"}])"));
    const QString staging = parameter(calls[1].parameters, QStringLiteral("Destination"));
    EXPECT_TRUE(staging.startsWith(kStaging + QStringLiteral("\\brenvik_wifi_"))) << staging.toStdString();
    EXPECT_FALSE(exists(staging)) << "the staging folder is removed";

    const std::pair<StepStatus, const char*> expected[] = { { StepStatus::done, "2 items" }, { StepStatus::done, "1 item" },
        { StepStatus::done, "1 item" }, { StepStatus::done, "2 items" }, { StepStatus::done, "3 items" } };
    for (const RescueStepId step : kAllRescueSteps) {
        const auto& [status, message] = expected[static_cast<std::size_t>(step)];
        EXPECT_EQ(row(notifier, step).status, status) << toString(step).toStdString();
        EXPECT_EQ(row(notifier, step).message, QString::fromUtf8(message)) << toString(step).toStdString();
    }

    const QStringList written = filesBelow(kPackage);
    EXPECT_EQ(written,
        (QStringList { QStringLiteral("README.txt"), QStringLiteral("apps.csv"),
            QStringLiteral("drivers/net.inf_amd64_1/net.cat"), QStringLiteral("drivers/net.inf_amd64_1/net.inf.bvx"),
            QStringLiteral("drivers/net.inf_amd64_1/sub/deep.INF.bvx"), QStringLiteral("keys.txt"),
            QStringLiteral("manifest.json"), QStringLiteral("wifi/Wi-Fi-Cafe.xml.bvx"), QStringLiteral("wifi/Wi-Fi-Home.xml.bvx") }));
    const QByteArray home = contents(kPackage + QStringLiteral("\\wifi\\Wi-Fi-Home.xml.bvx"));
    EXPECT_TRUE(home.startsWith("BVX1"));
    EXPECT_FALSE(home.contains("secret-home"));
    EXPECT_EQ(openSealedWithKey(sealingKeyFromPhrase(kRunPhrase), home),
        QByteArray("<WLANProfile><keyMaterial>secret-home</keyMaterial></WLANProfile>"));

    ASSERT_TRUE(state.result.has_value());
    EXPECT_EQ(state.result->path, kPackage);
    EXPECT_EQ(state.result->files, written.size());
    std::int64_t bytes = 0;
    for (const QString& file : written) {
        bytes += contents(kPackage + QLatin1Char('\\') + QString(file).replace(QLatin1Char('/'), QLatin1Char('\\'))).size();
    }
    EXPECT_EQ(state.result->bytes, bytes);
    EXPECT_TRUE(contents(kPackage + QStringLiteral("\\manifest.json")).contains("\"appsCsvIncluded\": true"));

    const RescuePackageInfo info = readRescuePackageNow(*files, kPackage);
    EXPECT_EQ(info.wifiFilesReady, 2);
    EXPECT_EQ(info.expectedWifi, 2);
    EXPECT_EQ(info.driverFilesReady, 2);
    EXPECT_EQ(info.expectedDrivers, 1);
    EXPECT_EQ(info.machineName, QStringLiteral("WORN-1"));
    (void)en;
}

TEST_F(RescueBackupRunTest, TheSpaceRuleRefusesBeforeAnythingIsWritten)
{
    scripts[QStringLiteral("rescue_estimate.ps1")] = answer(Json { { "driveLetter", "D:" }, { "freeBytes", 121'388'215 },
        { "driversBytes", 100'000'000 }, { "wifiBytes", 1'000 }, { "browsersBytes", 4'000'000 }, { "appsBytes", 600'000 },
        { "docsBytes", 10'000 } });
    RescueBackupNotifier notifier(environment());
    notifier.setDestination(QStringLiteral("D:\\Backup"));
    await(notifier.runRescueBackup());
    const RescueBackupState& state = notifier.state();
    EXPECT_EQ(state.phase, RescuePhase::done);
    EXPECT_EQ(state.error,
        QStringLiteral("Not enough space on D:: 115.8 MB needed, 115.8 MB available. Uncheck “Third-party drivers” "
                       "(95.4 MB) or choose a larger drive."));
    EXPECT_EQ(state.result, std::nullopt);
    for (const RescueStepRow& step : state.steps) {
        EXPECT_EQ(step.status, StepStatus::pending);
    }
    EXPECT_EQ(scriptNames(), QStringList { QStringLiteral("rescue_estimate.ps1") });
    EXPECT_FALSE(exists(kPackage));

    // One byte more and the same run goes ahead.
    scripts[QStringLiteral("rescue_estimate.ps1")] = answer(Json { { "driveLetter", "D:" }, { "freeBytes", 121'388'216 },
        { "driversBytes", 100'000'000 }, { "wifiBytes", 1'000 }, { "browsersBytes", 4'000'000 }, { "appsBytes", 600'000 },
        { "docsBytes", 10'000 } });
    notifier.reset();
    await(notifier.runRescueBackup());
    EXPECT_EQ(notifier.state().error, std::nullopt);
    EXPECT_TRUE(notifier.state().result.has_value());
    EXPECT_EQ(notifier.state().estimate->freeBytes, 121'388'216);
}

TEST_F(RescueBackupRunTest, TheSystemDriveIsRefusedAndNothingRuns)
{
    RescueBackupNotifier notifier(environment());
    notifier.setDestination(QStringLiteral("c:\\backup"));
    await(notifier.runRescueBackup());
    EXPECT_EQ(notifier.state().phase, RescuePhase::idle);
    EXPECT_EQ(notifier.state().error,
        QStringLiteral("Can't save to C: — it's the system drive that will be formatted. Choose a USB drive or external disk."));
    EXPECT_TRUE(calls.empty());
    notifier.setDestination(QString());
    await(notifier.runRescueBackup());
    EXPECT_TRUE(calls.empty()) << "an empty destination starts nothing";
}

TEST_F(RescueBackupRunTest, AnEstimateThatFailsOrIsNoObjectLeavesTheRunWithoutSpaceCheck)
{
    const ScriptAnswer broken[] = {
        answer(Json::array()),
        [](const ScriptParameters&) -> QCoro::Task<Json> { throw ProbeTimeoutException("timed out after 60 s"); },
    };
    for (const ScriptAnswer& estimate : broken) {
        scripts[QStringLiteral("rescue_estimate.ps1")] = estimate;
        RescueBackupNotifier notifier(environment());
        notifier.setDestination(QStringLiteral("D:\\Backup"));
        await(notifier.runRescueBackup());
        EXPECT_EQ(notifier.state().estimate, std::nullopt);
        EXPECT_EQ(notifier.state().error, std::nullopt);
        EXPECT_TRUE(notifier.state().result.has_value());
    }
}

TEST_F(RescueBackupRunTest, WifiProfilesThatCannotBeSealedNeverReachTheDrive)
{
    sealFails = true;
    RescueBackupNotifier notifier(environment());
    notifier.setDestination(QStringLiteral("D:\\Backup"));
    await(notifier.runRescueBackup());
    EXPECT_EQ(row(notifier, RescueStepId::wifi).status, StepStatus::failed);
    EXPECT_EQ(row(notifier, RescueStepId::wifi).message,
        QStringLiteral("The Wi-Fi profiles could not be sealed, so they were not saved to the drive"));
    for (const QString& file : filesBelow(QStringLiteral("D:\\"))) {
        EXPECT_FALSE(file.contains(QStringLiteral("Wi-Fi"))) << file.toStdString();
    }
    EXPECT_TRUE(filesBelow(kStaging).isEmpty()) << "the staging folder is gone";
    EXPECT_EQ(row(notifier, RescueStepId::drivers).status, StepStatus::done) << "the run goes on";
    EXPECT_TRUE(contents(kPackage + QStringLiteral("\\README.txt")).contains("could not be sealed"));
}

TEST_F(RescueBackupRunTest, FailingStepsStayInTheirRowsAndTheRunGoesOn)
{
    scripts[QStringLiteral("rescue_export_drivers.ps1")]
        = [](const ScriptParameters&) -> QCoro::Task<Json> { throw PowerShellException("pnputil crashed"); };
    scripts[QStringLiteral("rescue_export_wifi.ps1")] = answer(Json { { "ok", false }, { "error", "wifi_need_admin" } });
    scripts[QStringLiteral("installed_apps_snapshot.ps1")] = answer(Json("not a list"));
    scripts[QStringLiteral("rescue_export_browsers.ps1")] = answer(Json { { "ok", true }, { "count", 0 } });
    RescueBackupNotifier notifier(environment());
    notifier.setDestination(QStringLiteral("D:\\Backup"));
    await(notifier.runRescueBackup());

    EXPECT_EQ(row(notifier, RescueStepId::wifi).status, StepStatus::failed);
    EXPECT_EQ(row(notifier, RescueStepId::wifi).message, QStringLiteral("Exporting passwords requires administrator rights"));
    EXPECT_EQ(row(notifier, RescueStepId::drivers).status, StepStatus::failed);
    EXPECT_EQ(row(notifier, RescueStepId::drivers).message,
        describeProbeError(std::make_exception_ptr(PowerShellException("pnputil crashed"))));
    EXPECT_EQ(row(notifier, RescueStepId::browsers).status, StepStatus::skipped);
    EXPECT_EQ(row(notifier, RescueStepId::browsers).message, QStringLiteral("Nothing to save"));
    EXPECT_EQ(row(notifier, RescueStepId::apps).status, StepStatus::skipped);
    EXPECT_EQ(contents(kPackage + QStringLiteral("\\apps.csv")), QByteArray("name,version,publisher\n"));
    EXPECT_EQ(row(notifier, RescueStepId::docs).status, StepStatus::done);
    const QByteArray manifest = contents(kPackage + QStringLiteral("\\manifest.json"));
    EXPECT_TRUE(manifest.contains("\"wifi\": {\n      \"ok\": false")) << manifest.toStdString();
    EXPECT_TRUE(notifier.state().result.has_value());
}

TEST_F(RescueBackupRunTest, WithoutAnInventoryTheBrowserStepHasNothingToSave)
{
    inventoryFails = true;
    RescueBackupNotifier notifier(environment());
    notifier.setDestination(QStringLiteral("D:\\Backup"));
    await(notifier.runRescueBackup());
    EXPECT_EQ(row(notifier, RescueStepId::browsers).status, StepStatus::skipped);
    EXPECT_FALSE(scriptNames().contains(QStringLiteral("rescue_export_browsers.ps1")));
    EXPECT_EQ(notifier.state().error, std::nullopt);
}

TEST_F(RescueBackupRunTest, OnlyTheSelectedStepsRunAndTheOthersReadNotSelected)
{
    RescueBackupNotifier notifier(environment());
    notifier.setDestination(QStringLiteral("D:\\Backup"));
    for (const RescueStepId step : { RescueStepId::drivers, RescueStepId::browsers, RescueStepId::apps, RescueStepId::docs }) {
        notifier.toggleStep(step);
    }
    EXPECT_EQ(notifier.state().selected, (RescueStepSelection { RescueStepId::wifi, RescueStepId::docs }));
    await(notifier.runRescueBackup());
    EXPECT_EQ(scriptNames(), (QStringList { QStringLiteral("rescue_estimate.ps1"), QStringLiteral("rescue_export_wifi.ps1") }));
    EXPECT_TRUE(row(notifier, RescueStepId::drivers).notSelected);
    EXPECT_EQ(row(notifier, RescueStepId::drivers).status, StepStatus::skipped);
    const QByteArray manifest = contents(kPackage + QStringLiteral("\\manifest.json"));
    EXPECT_FALSE(manifest.contains("\"drivers\": {")) << manifest.toStdString();
    EXPECT_TRUE(manifest.contains("\"appsCsvIncluded\": false"));
}

TEST_F(RescueBackupRunTest, APackageFolderThatCannotBeMadeEndsTheRunWithItsError)
{
    auto faulty = std::make_shared<testing::FaultyFileLayer>(std::make_shared<SystemFileLayer>());
    faulty->inject(testing::FileFault(FileOperation::createFolder, win32::fileError::accessDenied, QStringLiteral("Brenvik_Rescue")));
    files = faulty;
    RescueBackupNotifier notifier(environment());
    notifier.setDestination(QStringLiteral("D:\\Backup"));
    await(notifier.runRescueBackup());
    EXPECT_EQ(notifier.state().phase, RescuePhase::done);
    ASSERT_TRUE(notifier.state().error.has_value());
    EXPECT_EQ(notifier.state().result, std::nullopt);
    for (const RescueStepRow& step : notifier.state().steps) {
        EXPECT_EQ(step.status, StepStatus::pending);
    }
}

TEST_F(RescueBackupRunTest, CommandsWaitWhileARunIsGoing)
{
    auto release = std::make_shared<Completion<std::monostate>>();
    scripts[QStringLiteral("rescue_export_wifi.ps1")] = [release](const ScriptParameters&) -> QCoro::Task<Json> {
        co_await release->wait();
        co_return Json { { "ok", true }, { "count", 0 } };
    };
    RescueBackupNotifier notifier(environment());
    notifier.setDestination(QStringLiteral("D:\\Backup"));
    QCoro::Task<void> running = notifier.runRescueBackup();
    await(testing::sleepFor(20ms));
    ASSERT_EQ(notifier.state().phase, RescuePhase::running);
    const RescueBackupState during = notifier.state();
    notifier.setDestination(QStringLiteral("E:\\"));
    notifier.toggleStep(RescueStepId::apps);
    notifier.reset();
    await(notifier.runRescueBackup());
    EXPECT_EQ(notifier.state(), during);
    release->complete({});
    await(std::move(running));
    EXPECT_EQ(notifier.state().phase, RescuePhase::done);
    EXPECT_EQ(scriptNames().count(QStringLiteral("rescue_estimate.ps1")), 1);

    notifier.toggleStep(RescueStepId::apps);
    EXPECT_EQ(notifier.state().phase, RescuePhase::idle) << "a change after the run starts afresh";
    EXPECT_TRUE(notifier.state().steps.empty());
    EXPECT_EQ(notifier.state().destination, QStringLiteral("D:\\Backup"));
}

TEST_F(RescueBackupRunTest, TheDriverPollOnlyEverGrowsAndStopsWithTheStep)
{
    scripts[QStringLiteral("rescue_export_drivers.ps1")] = [this](const ScriptParameters& p) -> QCoro::Task<Json> {
        const QString folder = parameter(p, QStringLiteral("Destination")) + QStringLiteral("\\drivers\\pkg");
        for (int i = 1; i <= 4; ++i) {
            put(folder + QStringLiteral("\\part%1.sys").arg(i), QByteArray(1000 * i, 'x'));
            co_await testing::sleepFor(40ms);
        }
        co_return Json { { "ok", true }, { "count", 1 } };
    };
    RescueBackupNotifier notifier(environment());
    std::vector<std::int64_t> seen;
    QObject::connect(&notifier, &Holder::changed, [&] {
        if (notifier.state().driversBytesWritten && (seen.empty() || seen.back() != *notifier.state().driversBytesWritten)) {
            seen.push_back(*notifier.state().driversBytesWritten);
        }
    });
    notifier.setDestination(QStringLiteral("D:\\Backup"));
    await(notifier.runRescueBackup());
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "only growing values are published";
    EXPECT_LE(seen.back(), 10'000);
    const std::size_t published = seen.size();
    // Files added after the step cannot move the figure any more.
    put(kPackage + QStringLiteral("\\drivers\\pkg\\late.bin"), QByteArray(50'000, 'y'));
    await(testing::sleepFor(50ms));
    EXPECT_EQ(seen.size(), published);
}

TEST(RescueEstimateReply, ReadsLenientlyAndRefusesWhatIsNoObject)
{
    EXPECT_EQ(parseRescueEstimate(Json::parse(R"({"driveLetter":" E: ","freeBytes":"1048576","driversBytes":2.5,"wifiBytes":null})")),
        (RescueEstimate { .driveLetter = QStringLiteral("E:"), .freeBytes = 1048576, .driversBytes = 2 }));
    EXPECT_THROW(parseRescueEstimate(Json::array()), FormatError);
}

} // namespace
} // namespace brenvik

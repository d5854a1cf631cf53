#include "system/sensor_driver.h"

#include "system/probe_errors.h"
#include "system/system_test_support.h"

#include <QCoro/QCoroTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace brenvik {

void PrintTo(const PawnIoActionResult& result, std::ostream* out)
{
    *out << "ok=" << result.ok << " error=" << (result.error ? static_cast<int>(*result.error) : -1)
         << " alreadyInstalled=" << result.alreadyInstalled << " rebootRequired=" << result.rebootRequired;
}

namespace {

using namespace std::chrono_literals;
using testing::await;
using testing::awaitFailure;

PawnIoActionResult done(bool alreadyInstalled = false, bool rebootRequired = false)
{
    PawnIoActionResult result;
    result.ok = true;
    result.alreadyInstalled = alreadyInstalled;
    result.rebootRequired = rebootRequired;
    return result;
}

TEST(PawnIoReplies, StatusIsReadLeniently)
{
    const std::pair<const char*, PawnIoStatus> cases[] = {
        { R"({"installed": true, "installedByBrenvik": true})", { true, true } },
        { R"({"installed": "True", "installedByBrenvik": 0})", { true, false } },
        { R"({"installed": false, "installedByBrenvik": true})", { false, false } },
        { R"({"installedByBrenvik": true})", { false, false } },
        { R"([{"installed": true}])", { false, false } },
        { "null", { false, false } },
    };
    for (const auto& [reply, expected] : cases) {
        EXPECT_EQ(readPawnIoStatus(Json::parse(reply)), expected) << reply;
    }
}

TEST(PawnIoReplies, ActionResultsAndTheirErrorCodes)
{
    const std::pair<const char*, PawnIoActionResult> cases[] = {
        { R"({"ok": true})", done() },
        { R"({"ok": true, "alreadyInstalled": true, "rebootRequired": "1"})", done(true, true) },
        { R"({"ok": true, "refusal": {"code": "bad_signature"}, "stillRunning": true})", done() },
        { R"({"ok": false, "alreadyInstalled": true, "rebootRequired": true})",
            PawnIoActionResult::failure(PawnIoActionError::failed) },
        { R"({"ok": false, "refusal": {"code": "bad_signature"}, "stillRunning": true})",
            PawnIoActionResult::failure(PawnIoActionError::stillRunning) },
        { R"({"ok": false, "errorCode": "setup_missing"})", PawnIoActionResult::failure(PawnIoActionError::setupMissing) },
        { R"({"ok": false, "refusal": {"code": "bad_signature"}, "errorCode": "setup_missing"})",
            PawnIoActionResult::failure(PawnIoActionError::badSignature) },
        { R"({"ok": false, "refusal": {"code": ""}, "errorCode": "bad_uninstaller"})",
            PawnIoActionResult::failure(PawnIoActionError::badUninstaller) },
        { R"({"ok": false, "refusal": "not_installed_by_brenvik"})", PawnIoActionResult::failure(PawnIoActionError::failed) },
        { R"({"ok": false, "refusal": {"code": "not_installed_by_brenvik"}})",
            PawnIoActionResult::failure(PawnIoActionError::notInstalledByBrenvik) },
        { R"({"ok": false, "errorCode": "Setup_Missing"})", PawnIoActionResult::failure(PawnIoActionError::failed) },
        { R"({"ok": false, "errorCode": "setup_failed", "exitCode": 1603})",
            PawnIoActionResult::failure(PawnIoActionError::failed) },
        { R"({"ok": false})", PawnIoActionResult::failure(PawnIoActionError::failed) },
        { R"(["ok"])", PawnIoActionResult::failure(PawnIoActionError::failed) },
    };
    for (const auto& [reply, expected] : cases) {
        EXPECT_EQ(readPawnIoActionResult(Json::parse(reply)), expected) << reply;
    }
}

class PawnIoActionsTest : public testing::SimulatedHostTest { };

TEST_F(PawnIoActionsTest, TheShippedScriptsAnswerFromTheMachine)
{
    PowerShellDaemon daemon(host());
    SystemQueryService service(daemon, testing::binDir());
    PawnIoActions actions(service, QStringLiteral("C:\\Brenvik\\pawnio\\PawnIO_setup.exe"));

    writeProfileFile(QStringLiteral("scripts/probes/pawnio_status.json"), R"({"installed": true, "installedByBrenvik": false})");
    EXPECT_EQ(await(actions.status()), (PawnIoStatus { true, false }));
    writeProfileFile(QStringLiteral("scripts/actions/pawnio_install.json"), R"({"ok": true, "rebootRequired": true})");
    EXPECT_EQ(await(actions.install()), done(false, true));
    writeProfileFile(QStringLiteral("scripts/actions/pawnio_uninstall.json"),
        R"({"ok": false, "refusal": {"code": "not_installed_by_brenvik"}})");
    EXPECT_EQ(await(actions.uninstall()), PawnIoActionResult::failure(PawnIoActionError::notInstalledByBrenvik));

    writeProfileFile(QStringLiteral("scripts/probes/pawnio_status.error"), "Access is denied.");
    EXPECT_EQ(awaitFailure<PowerShellException>(actions.status()), "Access is denied.");
    writeProfileFile(QStringLiteral("scripts/actions/pawnio_install.txt"), "");
    EXPECT_TRUE(awaitFailure<FormatError>(actions.install()).has_value()) << "failures of the run reach the caller";
}

TEST_F(PawnIoActionsTest, TheShippedMachinesAnswer)
{
    const PawnIoActionResult notElevated = PawnIoActionResult::failure(PawnIoActionError::failed);
    struct Machine {
        const char* name;
        PawnIoStatus status;
        PawnIoActionResult install;
        PawnIoActionResult uninstall;
    };
    const Machine machines[] = {
        { "healthy-laptop", { false, false }, notElevated, notElevated },
        { "worn-laptop", { true, false }, done(true, false),
            PawnIoActionResult::failure(PawnIoActionError::notInstalledByBrenvik) },
        { "desktop-no-battery", { true, true }, done(true, false), done() },
        { "dual-battery-laptop", { false, false }, notElevated, notElevated },
    };
    for (const Machine& machine : machines) {
        SCOPED_TRACE(machine.name);
        qputenv("BRENVIK_SIM_MACHINE", machine.name);
        PowerShellDaemon daemon(host());
        SystemQueryService service(daemon, testing::binDir());
        PawnIoActions actions(service, QStringLiteral("C:\\Brenvik\\pawnio\\PawnIO_setup.exe"));
        EXPECT_EQ(await(actions.status()), machine.status);
        EXPECT_EQ(await(actions.install()), machine.install);
        EXPECT_EQ(await(actions.uninstall()), machine.uninstall);
    }
}

TEST_F(PawnIoActionsTest, TheInstallIsToldWhereTheSetupProgramIs)
{
    // Scripts the host does not know as shipped: it runs them, and `$SetupPath`
    // prints what the program set.
    const QString root = tempFolder() + QStringLiteral("/app");
    for (const char* script : { "/assets/scripts/actions/pawnio_install.ps1", "/assets/scripts/actions/pawnio_uninstall.ps1" }) {
        QDir().mkpath(QFileInfo(root + QLatin1String(script)).absolutePath());
        QFile file(root + QLatin1String(script));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("$SetupPath\n");
    }
    PowerShellDaemon daemon(host());
    SystemQueryService service(daemon, root);
    PawnIoActions actions(service, QStringLiteral(R"({"ok": true, "alreadyInstalled": true})"));
    EXPECT_EQ(await(actions.install()), done(true, false));
    EXPECT_EQ(awaitFailure<FormatError>(actions.uninstall()), "Empty response from PowerShell")
        << "the removal is given no setup path";
}

// A CPU temperature service that counts what the notifier asks of it.
class CountingCpuTemp : public CpuTempNative {
public:
    bool supported = true;
    SiliconTempStatus nextStatus = SiliconTempStatus::ok;
    SiliconTempStatus current = SiliconTempStatus::ok;
    int reads = 0;
    int resets = 0;

    bool isSupported() override { return supported; }
    std::optional<CpuTempReading> read() override
    {
        ++reads;
        current = nextStatus;
        return current == SiliconTempStatus::ok ? std::optional(CpuTempReading { 50.0, 55.0 }) : std::nullopt;
    }
    SiliconTempStatus status() const override { return current; }
    void reset() override
    {
        ++resets;
        current = SiliconTempStatus::ok;
    }
};

class CountingDellFan : public DellFanNative {
public:
    int resets = 0;
    QCoro::Task<std::optional<std::vector<int>>> readSpeeds() override { co_return std::nullopt; }
    DellFanStatus status() const override { return DellFanStatus::ok; }
    void reset() override { ++resets; }
};

class SensorDriverNotifierTest : public testing::SimulatedHostTest {
protected:
    void SetUp() override
    {
        SimulatedHostTest::SetUp();
        writeProfileFile(QStringLiteral("scripts/probes/pawnio_status.json"), R"({"installed": false})");
    }

    // Waits until the notifier has said changed() `count` times in all.
    static bool waitForChanges(QSignalSpy& spy, int count)
    {
        while (spy.count() < count) {
            if (!spy.wait(5000)) {
                return false;
            }
        }
        return true;
    }

    CountingCpuTemp cpu;
    CountingDellFan fan;
};

TEST_F(SensorDriverNotifierTest, WithoutProcessorSensorsNothingIsAsked)
{
    cpu.supported = false;
    PowerShellDaemon daemon(host());
    SystemQueryService service(daemon, testing::binDir());
    PawnIoActions actions(service, tempFolder() + QStringLiteral("/pawnio/PawnIO_setup.exe"));
    SensorDriverNotifier notifier(cpu, fan, actions, true);
    await(testing::sleepFor(100ms));
    EXPECT_EQ(notifier.state(), (SensorDriverState { false, false, true, std::nullopt, SiliconTempStatus::ok, CpuTempDriverBusy::none }));
    EXPECT_FALSE(daemon.processId().has_value()) << "no status script was run";
    EXPECT_EQ(cpu.reads, 0);
}

TEST_F(SensorDriverNotifierTest, TheFirstRefreshReadsTheDriverAndTheProcessor)
{
    writeProfileFile(QStringLiteral("scripts/probes/pawnio_status.json"), R"({"installed": true, "installedByBrenvik": true})");
    cpu.nextStatus = SiliconTempStatus::accessDenied;
    const QString setup = tempFolder() + QStringLiteral("/PawnIO_setup.exe");
    QFile(setup).open(QIODevice::WriteOnly);
    PowerShellDaemon daemon(host());
    SystemQueryService service(daemon, testing::binDir());
    PawnIoActions actions(service, setup);

    SensorDriverNotifier notifier(cpu, fan, actions, false);
    QSignalSpy changes(&notifier, &Holder::changed);
    EXPECT_EQ(notifier.state(), (SensorDriverState { true, true, false, std::nullopt, SiliconTempStatus::ok, CpuTempDriverBusy::none }));
    ASSERT_TRUE(waitForChanges(changes, 1));
    EXPECT_EQ(notifier.state(),
        (SensorDriverState { true, true, false, PawnIoStatus { true, true }, SiliconTempStatus::accessDenied, CpuTempDriverBusy::none }));
    EXPECT_EQ(cpu.reads, 1);

    writeProfileFile(QStringLiteral("scripts/probes/pawnio_status.error"), "Invalid class");
    await(notifier.refresh());
    EXPECT_EQ(notifier.state().status, std::nullopt) << "a failed status script hides the card";
}

TEST_F(SensorDriverNotifierTest, AnActionRunsWithTheConnectionsClosedAndRefreshesAfter)
{
    PowerShellDaemon daemon(host());
    SystemQueryService service(daemon, testing::binDir());
    PawnIoActions actions(service, tempFolder() + QStringLiteral("/none.exe"));
    SensorDriverNotifier notifier(cpu, fan, actions, true);
    QSignalSpy changes(&notifier, &Holder::changed);
    ASSERT_TRUE(waitForChanges(changes, 1));
    ASSERT_EQ(notifier.state().status, (PawnIoStatus { false, false }));

    std::vector<CpuTempDriverBusy> seen;
    QObject::connect(&notifier, &Holder::changed, [&] { seen.push_back(notifier.state().busy); });
    int resetsDuringAction = -1;
    const PawnIoActionResult result = await(notifier.runAction(CpuTempDriverBusy::installing, [&]() -> QCoro::Task<PawnIoActionResult> {
        resetsDuringAction = cpu.resets + fan.resets;
        writeProfileFile(QStringLiteral("scripts/probes/pawnio_status.json"), R"({"installed": true, "installedByBrenvik": true})");
        co_await QCoro::sleepFor(20ms);
        co_return done(false, true);
    }));
    EXPECT_EQ(result, done(false, true));
    EXPECT_EQ(resetsDuringAction, 2) << "both connections were closed before the action";
    EXPECT_EQ(cpu.resets, 2);
    EXPECT_EQ(fan.resets, 2);
    EXPECT_EQ(seen, (std::vector { CpuTempDriverBusy::installing, CpuTempDriverBusy::none, CpuTempDriverBusy::none }));
    EXPECT_EQ(notifier.state().status, (PawnIoStatus { true, true })) << "refreshed before returning";
    EXPECT_EQ(cpu.reads, 2);
}

TEST_F(SensorDriverNotifierTest, AFailingActionIsTheResultFailed)
{
    PowerShellDaemon daemon(host());
    SystemQueryService service(daemon, testing::binDir());
    PawnIoActions actions(service, tempFolder() + QStringLiteral("/none.exe"));
    SensorDriverNotifier notifier(cpu, fan, actions, true);

    writeProfileFile(QStringLiteral("scripts/actions/pawnio_uninstall.error"), "The operation was canceled by the user.");
    EXPECT_EQ(await(notifier.runAction(CpuTempDriverBusy::removing, [&] { return actions.uninstall(); })),
        PawnIoActionResult::failure(PawnIoActionError::failed));
    EXPECT_EQ(notifier.state().busy, CpuTempDriverBusy::none);
    EXPECT_EQ(await(notifier.runAction(CpuTempDriverBusy::removing,
                  []() -> QCoro::Task<PawnIoActionResult> {
                      throw ProbeTimeoutException("PowerShell command c9 timed out");
                      co_return done();
                  })),
        PawnIoActionResult::failure(PawnIoActionError::failed));
}

TEST_F(SensorDriverNotifierTest, ANotifierDisposedDuringAnActionIsLeftAlone)
{
    PowerShellDaemon daemon(host());
    SystemQueryService service(daemon, testing::binDir());
    PawnIoActions actions(service, tempFolder() + QStringLiteral("/none.exe"));
    auto notifier = std::make_unique<SensorDriverNotifier>(cpu, fan, actions, true);
    QSignalSpy changes(notifier.get(), &Holder::changed);
    ASSERT_TRUE(waitForChanges(changes, 1));

    QCoro::Task<PawnIoActionResult> running = notifier->runAction(CpuTempDriverBusy::removing,
        []() -> QCoro::Task<PawnIoActionResult> {
            co_await QCoro::sleepFor(50ms);
            co_return done();
        });
    notifier.reset();
    EXPECT_EQ(await(std::move(running)), done()) << "the action still completes";
    EXPECT_EQ(cpu.resets, 1);
    EXPECT_EQ(cpu.reads, 1) << "no refresh after disposal";
}

} // namespace
} // namespace brenvik

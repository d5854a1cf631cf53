#include "rescue/restore_notifier.h"

#include "base/app_localizations.h"
#include "system/failure.h"
#include "system/probe_errors.h"
#include "system/system_test_support.h"

#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using testing::await;

template <typename T> using Pending = std::shared_ptr<Completion<T>>;

template <typename T> QCoro::Task<T> whenDone(Pending<T> pending)
{
    co_return co_await pending->wait();
}

RescuePackageInfo packageAt(const QString& path, std::int64_t wifi = 3, std::int64_t drivers = 4)
{
    RescuePackageInfo info;
    info.path = path;
    info.machineName = QStringLiteral("LAPTOP-7");
    info.wifiFilesReady = wifi;
    info.driverFilesReady = drivers;
    return info;
}

// Services whose answers the test gives when it likes.
struct ScriptedServices {
    QStringList read;
    std::map<QString, Pending<RescuePackageInfo>> packages;
    Pending<WifiRestoreResult> wifi = std::make_shared<Completion<WifiRestoreResult>>();
    Pending<DriverRestoreOutcome> drivers = std::make_shared<Completion<DriverRestoreOutcome>>();
    Pending<std::monostate> handoff = std::make_shared<Completion<std::monostate>>();
    std::function<void(RestoreProgress)> progress;
    QStringList handedOff;
    QStringList events;

    Pending<RescuePackageInfo> package(const QString& path)
    {
        auto& slot = packages[path];
        if (!slot) {
            slot = std::make_shared<Completion<RescuePackageInfo>>();
        }
        return slot;
    }

    RescueRestoreServices services()
    {
        return RescueRestoreServices {
            [this](QString folder) {
                read << folder;
                return whenDone(package(folder));
            },
            [this](QString, std::function<void(RestoreProgress)> onProgress) {
                progress = std::move(onProgress);
                return whenDone(wifi);
            },
            [this](QString, std::function<void(RestoreProgress)> onProgress) {
                progress = std::move(onProgress);
                return whenDone(drivers);
            },
            [this](QString folder) -> QCoro::Task<void> {
                handedOff << folder;
                co_await handoff->wait();
            },
            [this]() -> QCoro::Task<void> {
                events << QStringLiteral("dispose");
                co_return;
            },
            [this](int code) { events << QStringLiteral("exit %1").arg(code); },
        };
    }
};

class RestoreNotifierTest : public ::testing::Test {
protected:
    void SetUp() override { applyLocale(QStringLiteral("en")); }
    void TearDown() override { applyLocale(QStringLiteral("ar")); }

    // A notifier with a package loaded.
    std::unique_ptr<RescueRestoreNotifier> loaded(bool elevated = true)
    {
        auto notifier = std::make_unique<RescueRestoreNotifier>(scripted.services(), elevated, std::nullopt);
        scripted.package(QStringLiteral("E:\\Pkg"))->complete(packageAt(QStringLiteral("E:\\Pkg")));
        await(notifier->choosePackage(QStringLiteral("E:\\Pkg")));
        return notifier;
    }

    static void settle() { QTest::qWait(20); }

    ScriptedServices scripted;
};

TEST_F(RestoreNotifierTest, AfterAHandoffItShowsTheOutcomeAndReadsThePackageAgain)
{
    DisplayDriverRestoreResult outcome;
    outcome.packageFolder = QStringLiteral("E:\\Brenvik_Rescue_20260824_1030");
    outcome.total = 2;
    outcome.installed = 2;
    RescueRestoreNotifier notifier(scripted.services(), true, outcome);
    EXPECT_EQ(notifier.state().packagePath, outcome.packageFolder);
    EXPECT_EQ(notifier.state().displayResult, outcome);
    EXPECT_TRUE(scripted.read.isEmpty()) << "the read starts as a task of its own";
    ASSERT_TRUE(QTest::qWaitFor([&] { return notifier.state().busy; }));
    EXPECT_EQ(scripted.read, QStringList { outcome.packageFolder });
    scripted.package(outcome.packageFolder)->complete(packageAt(outcome.packageFolder));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notifier.state().busy; }));
    EXPECT_EQ(notifier.state().package, packageAt(outcome.packageFolder));
    EXPECT_EQ(notifier.state().displayResult, outcome) << "the outcome stays shown";

    DisplayDriverRestoreResult noFolder;
    noFolder.error = QStringLiteral("no_report");
    RescueRestoreNotifier without(scripted.services(), false, noFolder);
    settle();
    EXPECT_EQ(scripted.read.size(), 1) << "no folder, no read";
    EXPECT_FALSE(without.state().isElevated);
}

TEST_F(RestoreNotifierTest, ChoosingAPackageClearsTheOldResultsAndShowsAFailedRead)
{
    std::unique_ptr<RescueRestoreNotifier> notifier = loaded();
    scripted.drivers->complete({ 2, std::nullopt, 5, true });
    await(notifier->restoreDrivers());
    ASSERT_EQ(notifier->state().displayDriversRemaining, 2);

    scripted.package(QStringLiteral("F:\\Other\\Pkg"))->fail(std::make_exception_ptr(PathNotFoundError("package folder not found")));
    await(notifier->choosePackage(QStringLiteral("  F:/Other/Pkg \n")));
    const RescueRestoreState& state = notifier->state();
    EXPECT_EQ(state.packagePath, QStringLiteral("F:\\Other\\Pkg"));
    EXPECT_EQ(scripted.read.last(), QStringLiteral("F:\\Other\\Pkg"));
    EXPECT_EQ(state.package, std::nullopt);
    EXPECT_EQ(state.driversResult, std::nullopt);
    EXPECT_EQ(state.displayDriversRemaining, 0);
    EXPECT_FALSE(state.busy);
    ASSERT_TRUE(state.error.has_value());
    EXPECT_EQ(*state.error, describeProbeError(std::make_exception_ptr(PathNotFoundError("package folder not found"))));
}

TEST_F(RestoreNotifierTest, AnEarlierReadThatEndsLaterIsDropped)
{
    RescueRestoreNotifier notifier(scripted.services(), true, std::nullopt);
    notifier.choosePackage(QStringLiteral("E:\\Slow"));
    notifier.choosePackage(QStringLiteral("E:\\Fast"));
    scripted.package(QStringLiteral("E:\\Fast"))->complete(packageAt(QStringLiteral("E:\\Fast")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return notifier.state().package.has_value(); }));
    scripted.package(QStringLiteral("E:\\Slow"))->complete(packageAt(QStringLiteral("E:\\Slow")));
    settle();
    EXPECT_EQ(notifier.state().package->path, QStringLiteral("E:\\Fast"));
    EXPECT_EQ(notifier.state().packagePath, QStringLiteral("E:\\Fast"));
}

TEST_F(RestoreNotifierTest, WifiRestoreReportsProgressOnlyWhileItRuns)
{
    std::unique_ptr<RescueRestoreNotifier> notifier = loaded();
    notifier->restoreWifi();
    EXPECT_EQ(notifier->state().action, RestoreAction::wifi);
    scripted.progress({ 3, 10 });
    EXPECT_EQ(notifier->state().progress, (RestoreProgress { 3, 10 }));

    notifier->restoreDrivers();
    notifier->choosePackage(QStringLiteral("E:\\Else"));
    EXPECT_EQ(notifier->state().action, RestoreAction::wifi) << "one action at a time; no package change meanwhile";
    EXPECT_EQ(notifier->state().packagePath, QStringLiteral("E:\\Pkg"));

    scripted.wifi->complete({ 3, 2, 0, 5, std::nullopt });
    ASSERT_TRUE(QTest::qWaitFor([&] { return notifier->state().action == RestoreAction::none; }));
    EXPECT_EQ(notifier->state().progress, std::nullopt);
    EXPECT_EQ(notifier->state().wifiResult,
        (RestoreMessage { QStringLiteral("5 networks ready · 3 added · 2 already present"), true }));
    scripted.progress({ 4, 10 });
    EXPECT_EQ(notifier->state().progress, std::nullopt) << "a value read after the run ended is not stored";
}

TEST_F(RestoreNotifierTest, FailedRunsBecomeRedLines)
{
    std::unique_ptr<RescueRestoreNotifier> notifier = loaded();
    const auto timedOut = std::make_exception_ptr(ProbeTimeoutException("Timed out after 0:01:30.000000"));
    scripted.wifi->fail(timedOut);
    await(notifier->restoreWifi());
    EXPECT_EQ(notifier->state().wifiResult, (RestoreMessage { describeProbeError(timedOut), false }));

    scripted.drivers->fail(timedOut);
    await(notifier->restoreDrivers());
    EXPECT_EQ(notifier->state().driversResult, (RestoreMessage { describeProbeError(timedOut), false }));
    EXPECT_EQ(notifier->state().displayDriversRemaining, 0);
    EXPECT_EQ(notifier->state().action, RestoreAction::none);
}

TEST_F(RestoreNotifierTest, TheDisplayStepEndsTheProgramOnlyOnceTheHandoffStarted)
{
    std::unique_ptr<RescueRestoreNotifier> notifier = loaded();
    await(notifier->startDisplayRestore());
    EXPECT_TRUE(scripted.handedOff.isEmpty()) << "nothing remaining, nothing done";

    scripted.drivers->complete({ 1, std::nullopt, 0, true });
    await(notifier->restoreDrivers());
    scripted.handoff->fail(std::make_exception_ptr(std::runtime_error("Authentication failed")));
    await(notifier->startDisplayRestore());
    ASSERT_TRUE(notifier->state().displayResult.has_value());
    EXPECT_EQ(notifier->state().displayResult->error, QStringLiteral("launch_failed"));
    EXPECT_EQ(notifier->state().displayResult->packageFolder, QStringLiteral("E:\\Pkg"));
    EXPECT_EQ(notifier->state().action, RestoreAction::none);
    EXPECT_TRUE(scripted.events.isEmpty()) << "the program keeps running";

    scripted.handoff = std::make_shared<Completion<std::monostate>>();
    notifier->startDisplayRestore();
    EXPECT_EQ(notifier->state().action, RestoreAction::display);
    EXPECT_EQ(notifier->state().displayResult, std::nullopt);
    EXPECT_TRUE(scripted.events.isEmpty()) << "nothing ends before the script was started";
    scripted.handoff->complete({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return scripted.events.size() == 2; }));
    EXPECT_EQ(scripted.events, (QStringList { QStringLiteral("dispose"), QStringLiteral("exit 0") }));
}

} // namespace
} // namespace brenvik

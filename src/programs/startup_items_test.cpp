#include "programs/startup_items.h"
#include "programs/startup_items_notifier.h"

#include "system/probe_errors.h"
#include "system/system_test_support.h"

#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {

void PrintTo(const StartupItem& item, std::ostream* out)
{
    *out << item.name.toStdString() << " | " << item.command.toStdString() << " | source "
         << static_cast<int>(item.source) << " hive " << static_cast<int>(item.hive) << " enabled " << item.enabled << " | "
         << item.approvedKeyPath.toStdString() << " | " << item.approvedValueName.toStdString();
}

namespace {

using testing::await;

const QString kHkcuRun = QStringLiteral("HKCU:\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run");
const QString kHklmRun = QStringLiteral("HKLM:\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run");

StartupItem item(const QString& name, StartupHive hive, bool enabled, StartupSource source = StartupSource::registryRun)
{
    StartupItem made;
    made.name = name;
    made.command = QStringLiteral("C:\\Apps\\") + name + QStringLiteral(".exe");
    made.source = source;
    made.hive = hive;
    made.enabled = enabled;
    made.approvedKeyPath = hive == StartupHive::localMachine ? kHklmRun : kHkcuRun;
    made.approvedValueName = name;
    return made;
}

TEST(StartupItemReading, FieldsAreReadLenientlyAndTheNamesOfSourceAndHiveExactly)
{
    const std::pair<const char*, StartupItem> cases[] = {
        { R"({"name": " Zoom ", "command": "C:\\Apps\\Zoom.exe", "source": "startupFolder", "hive": "localMachine",
              "enabled": true, "approvedKeyPath": "HKLM:\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run",
              "approvedValueName": "Zoom"})",
            item(QStringLiteral("Zoom"), StartupHive::localMachine, true, StartupSource::startupFolder) },
        { R"({"name": "Zoom", "command": "C:\\Apps\\Zoom.exe", "source": "StartupFolder", "hive": "LocalMachine",
              "enabled": "True", "approvedKeyPath": "HKCU:\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run",
              "approvedValueName": "Zoom"})",
            item(QStringLiteral("Zoom"), StartupHive::currentUser, true) },
        { R"({"name": "Zoom", "command": "C:\\Apps\\Zoom.exe", "enabled": 0,
              "approvedKeyPath": "HKCU:\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run",
              "approvedValueName": "Zoom"})",
            item(QStringLiteral("Zoom"), StartupHive::currentUser, false) },
        { R"({"enabled": "false", "source": 7, "hive": null})", StartupItem {} },
    };
    for (const auto& [reply, expected] : cases) {
        EXPECT_EQ(parseStartupItem(Json::parse(reply)), expected) << reply;
    }
}

class StartupItemsTest : public testing::SimulatedHostTest {
protected:
    void SetUp() override
    {
        SimulatedHostTest::SetUp();
        m_daemon = std::make_unique<PowerShellDaemon>(host());
        m_service = std::make_unique<SystemQueryService>(*m_daemon, testing::binDir());
    }

    void TearDown() override
    {
        m_service.reset();
        m_daemon.reset();
        SimulatedHostTest::TearDown();
    }

    void listing(const QByteArray& json) const { writeProfileFile(QStringLiteral("scripts/probes/startup_snapshot.json"), json); }
    void toggleReply(const QByteArray& json) const
    {
        writeProfileFile(QStringLiteral("scripts/actions/toggle_startup_item.json"), json);
    }

    std::size_t requestsOf(const char* script) const
    {
        std::size_t count = 0;
        for (const Json& request : recordedRequests("script")) {
            count += request["script"] == std::string("assets/scripts/") + script ? 1 : 0;
        }
        return count;
    }

    std::unique_ptr<PowerShellDaemon> m_daemon;
    std::unique_ptr<SystemQueryService> m_service;
};

TEST_F(StartupItemsTest, TheReplyItselfIsTheList)
{
    const std::pair<QByteArray, std::vector<QString>> cases[] = {
        { R"({"name": "Zoom", "hive": "currentUser"})", { QStringLiteral("Zoom") } },
        { R"([{"name": "Zoom"}, "junk", 3, {"name": ""}, {"name": "Teams"}])",
            { QStringLiteral("Zoom"), QString(), QStringLiteral("Teams") } },
        { "[]", {} },
        { "{}", {} },
        { R"("Zoom")", {} },
    };
    for (const auto& [reply, names] : cases) {
        SCOPED_TRACE(reply.toStdString());
        listing(reply);
        std::vector<QString> read;
        for (const StartupItem& one : await(loadStartupItems(*m_service))) {
            read.push_back(one.name);
        }
        EXPECT_EQ(read, names);
    }
}

TEST_F(StartupItemsTest, TheSwitchSendsTheApprovalValueOnOneLineAndTrustsOnlyASuccessReply)
{
    StartupItem spotify = item(QStringLiteral("Spotify"), StartupHive::currentUser, true);
    spotify.approvedValueName = QStringLiteral("Spot\r\n\r\nify ’$x`; ");
    const std::pair<QByteArray, bool> cases[] = {
        { R"({"ok": true})", true },
        { R"({"ok": "true"})", true },
        { R"({"ok": false, "error": "Requested registry access is not allowed."})", false },
        { R"({})", false },
        { R"([{"ok": true}])", false },
        { R"(true)", false },
    };
    for (const auto& [reply, expected] : cases) {
        SCOPED_TRACE(reply.toStdString());
        toggleReply(reply);
        EXPECT_EQ(await(setStartupItemEnabled(*m_service, spotify, false)), expected);
    }
    const std::vector<Json> requests = recordedRequests("script");
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back()["parameters"],
        Json::parse(R"({"ApprovedKeyPath": "HKCU:\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run",
                        "ApprovedValueName": "Spot ify ’$x`;", "Enabled": "false"})"));

    writeProfileFile(QStringLiteral("scripts/actions/toggle_startup_item.error"), "Access is denied.");
    EXPECT_THROW(await(setStartupItemEnabled(*m_service, spotify, true)), PowerShellException);
}

TEST_F(StartupItemsTest, TheShippedMachinesListBothHivesAndBothSources)
{
    qputenv("BRENVIK_SIM_MACHINE", "healthy-laptop");
    const std::vector<StartupItem> items = await(loadStartupItems(*m_service));
    std::vector<std::tuple<QString, StartupSource, StartupHive, bool>> seen;
    for (const StartupItem& one : items) {
        seen.emplace_back(one.name, one.source, one.hive, one.enabled);
    }
    using S = StartupSource;
    using H = StartupHive;
    const std::vector<std::tuple<QString, StartupSource, StartupHive, bool>> expected {
        { QStringLiteral("OneDrive"), S::registryRun, H::currentUser, true },
        { QStringLiteral("Spotify"), S::registryRun, H::currentUser, false },
        { QStringLiteral("SecurityHealth"), S::registryRun, H::localMachine, true },
        { QStringLiteral("RtkAudUService"), S::registryRun, H::localMachine, true },
        { QStringLiteral("SunJavaUpdateSched"), S::registryRun, H::localMachine, false },
        { QStringLiteral("Send to OneNote"), S::startupFolder, H::currentUser, true },
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(StartupItemsTest, ASwitchOnTheShippedMachineHoldsAcrossARescan)
{
    qputenv("BRENVIK_SIM_MACHINE", "worn-laptop");
    StartupItemsNotifier notifier(*m_service);
    ASSERT_TRUE(QTest::qWaitFor([&] { return notifier.state().hasData(); }, 20000));
    const std::vector<StartupItem> before = notifier.state().value();
    ASSERT_GE(before.size(), 2u);
    EXPECT_EQ(before[1].name, QStringLiteral("Steam"));
    ASSERT_FALSE(before[1].enabled);

    await(notifier.toggle(before[1]));
    await(notifier.rescan());
    ASSERT_TRUE(notifier.state().hasData());
    std::vector<StartupItem> expected = before;
    expected[1].enabled = true;
    EXPECT_EQ(notifier.state().value(), expected);
}

TEST_F(StartupItemsTest, AFailedSwitchIsPutBackByARereadAndASuccessfulOneStays)
{
    listing(R"([{"name": "Zoom", "source": "registryRun", "hive": "currentUser", "enabled": true,
                 "approvedKeyPath": "HKCU:\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run",
                 "approvedValueName": "Zoom"},
                {"name": "Teams", "enabled": true}])");
    StartupItemsNotifier notifier(*m_service);
    ASSERT_TRUE(QTest::qWaitFor([&] { return notifier.state().hasData(); }, 20000));
    const StartupItem zoom = notifier.state().value()[0];

    const std::pair<QByteArray, bool> cases[] = {
        { R"({"ok": false})", true },
        { R"(["ok"])", true },
        { R"({"ok": "true"})", false },
    };
    for (const auto& [reply, rereads] : cases) {
        SCOPED_TRACE(reply.toStdString());
        toggleReply(reply);
        const std::size_t reads = requestsOf("probes/startup_snapshot.ps1");
        QCoro::Task<void> switching = notifier.toggle(zoom);
        // The switch moves before the script answers.
        ASSERT_TRUE(notifier.state().hasData());
        EXPECT_FALSE(notifier.state().value()[0].enabled);
        EXPECT_TRUE(notifier.state().value()[1].enabled);
        await(std::move(switching));
        EXPECT_EQ(notifier.state().value()[0].enabled, rereads);
        EXPECT_EQ(requestsOf("probes/startup_snapshot.ps1"), reads + (rereads ? 1 : 0));
    }

    writeProfileFile(QStringLiteral("scripts/actions/toggle_startup_item.error"), "The script could not be staged");
    await(notifier.toggle(zoom));
    EXPECT_TRUE(notifier.state().value()[0].enabled) << "a script that cannot run counts as a failed switch";
}

TEST_F(StartupItemsTest, ASwitchWhileTheListIsLoadingOrFailedRunsNothing)
{
    writeProfileFile(QStringLiteral("scripts/probes/startup_snapshot.error"), "Access is denied.");
    StartupItemsNotifier notifier(*m_service);
    ASSERT_TRUE(notifier.state().isLoading());
    await(notifier.toggle(item(QStringLiteral("Zoom"), StartupHive::currentUser, true)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notifier.state().isLoading(); }, 20000));
    ASSERT_TRUE(notifier.state().hasError());
    EXPECT_THROW(std::rethrow_exception(notifier.state().error()), PowerShellException);
    await(notifier.toggle(item(QStringLiteral("Zoom"), StartupHive::currentUser, true)));
    EXPECT_EQ(requestsOf("actions/toggle_startup_item.ps1"), 0u);
    EXPECT_TRUE(notifier.state().hasError());
}

} // namespace
} // namespace brenvik

#include "network/network_diagnosis.h"
#include "network/network_holders.h"
#include "network/network_probes.h"
#include "network/network_test_support.h"
#include "system/failure.h"
#include "system/probe_errors.h"
#include "system/system_query_service.h"

#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace std::chrono_literals;
using testing::await;
using testing::awaitFailure;

// The network holders of a container whose PowerShell is the simulated host.
class NetworkHoldersTest : public testing::NetworkHostTest {
protected:
    SystemQueryService& query() { return m_container.read(systemQueryServiceHolder); }
};

TEST_F(NetworkHoldersTest, TheMachineProfilesSnapshots)
{
    answerLike(QStringLiteral("healthy-laptop"));
    const NetworkSnapshot healthy = await(loadNetworkSnapshot(query()));
    EXPECT_EQ(healthy.adapters.size(), 3u);
    EXPECT_EQ(healthy.physicalAdapters().size(), 2u);
    ASSERT_TRUE(healthy.wifi.has_value());
    EXPECT_EQ(healthy.wifi->ssid, QStringLiteral("Omar-Home"));
    EXPECT_EQ(healthy.wifi->signalPercent, 92);
    ASSERT_TRUE(healthy.primaryIpConfig().has_value());
    EXPECT_EQ(healthy.primaryIpConfig()->interfaceAlias, QStringLiteral("Wi-Fi"));
    EXPECT_EQ(firstGateway(*healthy.primaryIpConfig()), QStringLiteral("192.168.1.1"));
    EXPECT_TRUE(healthy.hasWifiInterface);
    EXPECT_FALSE(healthy.wlanLocationDenied);

    answerLike(QStringLiteral("worn-laptop"));
    const NetworkSnapshot worn = await(loadNetworkSnapshot(query()));
    ASSERT_TRUE(worn.wifi.has_value());
    EXPECT_TRUE(worn.wifi->ssid.isEmpty());
    EXPECT_EQ(worn.wifi->signalPercent, 35);
    EXPECT_TRUE(worn.wlanLocationDenied);
    EXPECT_EQ(firstGateway(*worn.primaryIpConfig()), QStringLiteral("10.20.0.1"));

    answerLike(QStringLiteral("desktop-no-battery"));
    const NetworkSnapshot desktop = await(loadNetworkSnapshot(query()));
    EXPECT_FALSE(desktop.hasWifiInterface);
    EXPECT_EQ(desktop.wifi, std::nullopt);
    EXPECT_EQ(desktop.primaryIpConfig()->interfaceAlias, QStringLiteral("Ethernet"));
    EXPECT_FALSE(isWirelessAdapter(*desktop.adapterForIpConfig(*desktop.primaryIpConfig())));
}

TEST_F(NetworkHoldersTest, RepliesThatAreNotObjectsFailWithTheFormatText)
{
    for (const char* reply : { R"([{"adapters": []}])", "42", R"("")", "true" }) {
        answerProbe(QStringLiteral("network_snapshot.json"), reply);
        EXPECT_EQ(awaitFailure<FormatError>(loadNetworkSnapshot(query())), "network_snapshot.ps1 did not return an object")
            << reply;
        answerProbe(QStringLiteral("network_ladder.json"), reply);
        EXPECT_EQ(
            awaitFailure<FormatError>(runConnectivityLadder(query(), QStringLiteral("192.168.1.1"), QStringLiteral("1.1.1.1"))),
            "network_ladder.ps1 did not return an object")
            << reply;
    }
    // A script that prints nothing fails in the runner, which passes it on.
    answerProbe(QStringLiteral("network_snapshot.txt"), "");
    EXPECT_EQ(awaitFailure<FormatError>(loadNetworkSnapshot(query())), "Empty response from PowerShell");
}

TEST_F(NetworkHoldersTest, TheSnapshotHolderKeepsItsValueWhileItReadsAgain)
{
    const Json healthy = Json::parse(
        machineFile(QStringLiteral("healthy-laptop"), QStringLiteral("scripts/probes/network_snapshot.json")).toStdString());
    Json moved = healthy;
    moved["wifi"]["ssid"] = "Cafe-Guest";
    answerProbe(QStringLiteral("network_snapshot.replies.json"),
        QByteArray::fromStdString(Json { { "sequence", { { { "json", healthy } }, { { "json", moved } } } } }.dump()));

    EXPECT_TRUE(snapshot().state().isLoading()) << "nothing is read before a screen watches";
    HolderWatch watch = snapshot().watch();
    waitForSnapshot();
    ASSERT_TRUE(snapshot().state().hasData());
    EXPECT_EQ(snapshot().state().value().wifi->ssid, QStringLiteral("Omar-Home"));

    QCoro::Task<void> refreshing = snapshot().refresh();
    ASSERT_TRUE(snapshot().state().hasData());
    EXPECT_TRUE(snapshot().state().isRefreshing());
    EXPECT_EQ(snapshot().state().value().wifi->ssid, QStringLiteral("Omar-Home"));
    await(std::move(refreshing));
    EXPECT_FALSE(snapshot().state().isRefreshing());
    EXPECT_EQ(snapshot().state().value().wifi->ssid, QStringLiteral("Cafe-Guest"));

    watch.reset();
    EXPECT_TRUE(snapshot().state().isLoading()) << "the next watch takes a fresh snapshot";
}

TEST_F(NetworkHoldersTest, TheLadderSendsTheProfilesGatewayAndThePublicTarget)
{
    const std::pair<QString, const char*> machines[] = {
        { QStringLiteral("healthy-laptop"), "192.168.1.1" },
        { QStringLiteral("worn-laptop"), "10.20.0.1" },
        { QStringLiteral("desktop-no-battery"), "192.168.10.1" },
    };
    for (const auto& [machine, gateway] : machines) {
        SCOPED_TRACE(machine.toStdString());
        answerLike(machine);
        HolderWatch watch = ladder().watch();
        waitForSnapshot();
        await(ladder().run());
        EXPECT_EQ(ladder().state().phase, LadderPhase::done);
        EXPECT_EQ(ladder().state().error, std::nullopt) << "the simulated host answers only the profile's own gateway";
        EXPECT_TRUE(ladder().state().result.has_value());

        const std::vector<Json> sent = ladderRequests();
        ASSERT_FALSE(sent.empty());
        const Json& parameters = sent.back().at("parameters");
        ASSERT_EQ(parameters.size(), 2u);
        EXPECT_EQ(parameters.begin().key(), "Gateway") << "Gateway first, then PublicTarget";
        EXPECT_EQ(parameters.at("Gateway"), gateway);
        EXPECT_EQ(parameters.at("PublicTarget"), "1.1.1.1");
    }
}

TEST_F(NetworkHoldersTest, ThePublicTargetIsTheBuildSettingOfTheContainer)
{
    m_container.overrideInstance(networkTargetsHolder,
        std::make_unique<ValueHolder<NetworkTargets>>(
            NetworkTargets { QStringLiteral("9.9.9.9"), QStringLiteral("149.112.112.112") }));
    answerProbe(QStringLiteral("network_snapshot.json"), R"({"adapters": [], "ipConfig": []})");
    answerProbe(QStringLiteral("network_ladder.json"), R"({"public": {"sent": 4, "received": 4, "avgMs": 9}})");
    HolderWatch watch = ladder().watch();
    waitForSnapshot();
    await(ladder().run());
    const std::vector<Json> sent = ladderRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].at("parameters").at("Gateway"), "") << "no connection, no gateway";
    EXPECT_EQ(sent[0].at("parameters").at("PublicTarget"), "9.9.9.9");
    ASSERT_TRUE(ladder().state().result.has_value());
    EXPECT_EQ(ladder().state().result->publicTarget, (PingStats { 4, 4, 9.0 }));
}

TEST_F(NetworkHoldersTest, RunCheckPressedTwiceRunsTheScriptOnce)
{
    answerLike(QStringLiteral("healthy-laptop"));
    slowLadder(400);
    HolderWatch watch = ladder().watch();
    waitForSnapshot();
    EXPECT_EQ(ladder().state(), ConnectivityLadderState {});

    QCoro::Task<void> first = ladder().run();
    EXPECT_EQ(ladder().state().phase, LadderPhase::running);
    await(ladder().run());
    EXPECT_EQ(ladder().state().phase, LadderPhase::running) << "the second press did nothing";
    await(std::move(first));
    EXPECT_EQ(ladder().state().phase, LadderPhase::done);
    ASSERT_TRUE(ladder().state().result.has_value());
    EXPECT_EQ(ladder().state().result->gateway, (PingStats { 4, 4, 3.5 }));
    EXPECT_EQ(ladderRequests().size(), 1u);

    // Running again clears the earlier result until the new one is in.
    QCoro::Task<void> again = ladder().run();
    EXPECT_EQ(ladder().state(), (ConnectivityLadderState { LadderPhase::running, std::nullopt, std::nullopt }));
    await(std::move(again));
    EXPECT_EQ(ladderRequests().size(), 2u);
}

TEST_F(NetworkHoldersTest, ARescanDuringARunGoesBackToIdleAndDropsTheLateResult)
{
    answerLike(QStringLiteral("healthy-laptop"));
    slowLadder(400);
    HolderWatch watch = ladder().watch();
    waitForSnapshot();
    const int before = ladder().generation();

    QCoro::Task<void> running = ladder().run();
    snapshot().invalidate();
    EXPECT_EQ(ladder().state(), ConnectivityLadderState {}) << "idle as soon as the snapshot changes";
    EXPECT_GT(ladder().generation(), before);
    await(std::move(running));
    EXPECT_EQ(ladder().state(), ConnectivityLadderState {}) << "the late result is not shown";
    waitForSnapshot();
    EXPECT_EQ(ladder().state(), ConnectivityLadderState {});
    EXPECT_EQ(ladderRequests().size(), 1u);
}

TEST_F(NetworkHoldersTest, LeavingThePageDropsARunningCheck)
{
    answerLike(QStringLiteral("healthy-laptop"));
    slowLadder(400);
    HolderWatch watch = ladder().watch();
    waitForSnapshot();
    QCoro::Task<void> running = ladder().run();
    watch.reset();
    EXPECT_EQ(ladder().state(), ConnectivityLadderState {});
    EXPECT_TRUE(snapshot().state().isLoading()) << "nothing watches the snapshot any more";
    await(std::move(running));
    EXPECT_EQ(ladder().state(), ConnectivityLadderState {});

    // Coming back shows idle over a fresh snapshot.
    HolderWatch again = ladder().watch();
    EXPECT_EQ(ladder().state(), ConnectivityLadderState {});
    waitForSnapshot();
    EXPECT_TRUE(snapshot().state().hasData());
}

TEST_F(NetworkHoldersTest, AFailingRunShowsTheDescribedErrorAndTheDiagnosisTreatsTheLadderAsNotRun)
{
    answerLike(QStringLiteral("healthy-laptop"));
    answerProbe(QStringLiteral("network_ladder.error"), "Test-Connection : Access is denied.");
    std::exception_ptr expected;
    try {
        await(runConnectivityLadder(query(), QStringLiteral("192.168.1.1"), QStringLiteral("1.1.1.1")));
    } catch (...) {
        expected = std::current_exception();
    }
    ASSERT_TRUE(expected);

    HolderWatch watch = ladder().watch();
    waitForSnapshot();
    await(ladder().run());
    EXPECT_EQ(ladder().state().phase, LadderPhase::done);
    EXPECT_EQ(ladder().state().result, std::nullopt);
    ASSERT_TRUE(ladder().state().error.has_value());
    EXPECT_EQ(*ladder().state().error, describeProbeError(expected));
    EXPECT_FALSE(ladder().state().error->isEmpty());

    const NetworkDiagnosis diagnosis = diagnoseNetwork(snapshot().state().value(), ladder().state().result);
    for (const DiagnosisStep& step : diagnosis.steps) {
        const bool fromTheSnapshot = step.step == LadderStep::adapter || step.step == LadderStep::ipConfig;
        EXPECT_EQ(step.status, fromTheSnapshot ? std::optional<bool>(true) : std::nullopt) << static_cast<int>(step.step);
    }
    EXPECT_EQ(diagnosis.verdict, NetworkVerdict::unknown);
    EXPECT_TRUE(snapshot().state().hasData()) << "a failed ladder leaves the snapshot alone";
}

TEST_F(NetworkHoldersTest, AFailedSnapshotIsTheHoldersError)
{
    answerProbe(QStringLiteral("network_snapshot.error"), "Get-NetAdapter : Invalid class");
    HolderWatch watch = snapshot().watch();
    waitForSnapshot();
    ASSERT_TRUE(snapshot().state().hasError());
    EXPECT_THROW(std::rethrow_exception(snapshot().state().error()), PowerShellException) << "the probe's own error, unchanged";
}

} // namespace
} // namespace brenvik

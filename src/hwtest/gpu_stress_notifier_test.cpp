#include "hwtest/gpu_stress_notifier.h"

#include "data/database_test_support.h"
#include "data/device_fingerprint.h"
#include "data/history_store.h"
#include "hwtest/scripted_stress_sensors.h"
#include "testing/test_support.h"

#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace std::chrono_literals;
using testing::await;

const std::vector<Json> kBusyEngines { engineRow("pid_4_eng_0_engtype_3D", 96) };

CpuTemperature zone(double celsius)
{
    return CpuTemperature { celsius, CpuTempSource::acpiZone };
}

class GpuStressNotifierTest : public ::testing::Test {
protected:
    GpuStressNotifier& make(HistoryStore* history = nullptr)
    {
        auto owned = std::make_unique<ScriptedGpuSensors>();
        sensors = owned.get();
        notifier = std::make_unique<GpuStressNotifier>(std::move(owned), history, StressRunnerOptions { clock, [this](bool on) {
            keepAwake.push_back(on);
        } });
        return *notifier;
    }

    std::shared_ptr<ManualStressTime> clock = std::make_shared<ManualStressTime>();
    // Outlives the notifier, whose disposal still reports to it.
    std::vector<bool> keepAwake;
    ScriptedGpuSensors* sensors = nullptr;
    std::unique_ptr<GpuStressNotifier> notifier;
};

TEST_F(GpuStressNotifierTest, EachTickSamplesUtilisationAndBothTemperatures)
{
    GpuStressNotifier& gpu = make();
    sensors->counters = { { kBusyEngines } };
    sensors->gpu = { std::nullopt, 71.0 };
    sensors->cpu = { zone(64) };
    gpu.start(60s);
    clock->tick();
    const GpuStressState& state = gpu.state();
    ASSERT_EQ(state.samples.size(), 2u);
    EXPECT_EQ(state.samples[0], (GpuStressSample { 0s, 96.0, std::nullopt, 64.0, CpuTempSource::acpiZone }));
    EXPECT_EQ(state.samples[1], (GpuStressSample { 1s, 96.0, 71.0, 64.0, CpuTempSource::acpiZone }));
    EXPECT_TRUE(state.running);
    EXPECT_TRUE(state.countersAvailable);
    EXPECT_TRUE(state.gpuTemperatureSeen);
    EXPECT_EQ(keepAwake, std::vector<bool> { true });
}

TEST_F(GpuStressNotifierTest, CountersThatFailOnceStayUnavailableForTheRun)
{
    GpuStressNotifier& gpu = make();
    sensors->counters = { { kBusyEngines }, { {}, true }, { kBusyEngines } };
    gpu.start(60s);
    EXPECT_TRUE(gpu.state().countersAvailable);
    clock->tick();
    EXPECT_FALSE(gpu.state().countersAvailable);
    EXPECT_EQ(gpu.state().samples.back().utilization, std::nullopt);
    clock->tick();
    EXPECT_FALSE(gpu.state().countersAvailable) << "never set back within the run";
    EXPECT_EQ(gpu.state().samples.back().utilization, 96.0);

    gpu.reset();
    sensors->counters = { { {} } };
    gpu.start(60s);
    EXPECT_FALSE(gpu.state().countersAvailable) << "no rows at all";
}

TEST_F(GpuStressNotifierTest, UtilisationLostForTheLastThreeTicksIsUnstableOnlyWithoutASafetyStop)
{
    GpuStressNotifier& gpu = make();
    sensors->counters = { { kBusyEngines }, { {}, true } };
    gpu.start(4s);
    for (int firing = 0; firing < 4; ++firing) {
        clock->tick();
    }
    ASSERT_TRUE(gpu.state().result.has_value());
    EXPECT_EQ(gpu.runFlags().utilizationFailStreak, 4);
    EXPECT_EQ(gpu.state().result->verdict, GpuStressVerdict::unstable);
    EXPECT_FALSE(gpu.state().result->stoppedEarly);
}

TEST_F(GpuStressNotifierTest, ATickMissesItsTemperatureOnlyAfterOneWasRead)
{
    GpuStressNotifier& gpu = make();
    sensors->counters = { { kBusyEngines } };
    // The sensor check finds a temperature, the ticks never do: only the ten
    // seconds without one stop the run, not five missing ticks.
    sensors->cpu = { zone(60), std::nullopt };
    gpu.start(60s);
    for (int firing = 1; firing <= 9; ++firing) {
        clock->tick();
        ASSERT_TRUE(gpu.isRunning()) << "firing " << firing;
    }
    clock->tick();
    ASSERT_TRUE(gpu.state().result.has_value());
    EXPECT_EQ(gpu.state().result->reason, temperatureLostStopReason());

    gpu.reset();
    sensors->cpu = { zone(60), zone(60), std::nullopt };
    gpu.start(60s);
    for (int firing = 1; firing <= 4; ++firing) {
        clock->tick();
        ASSERT_TRUE(gpu.isRunning()) << "firing " << firing;
    }
    clock->tick();
    ASSERT_TRUE(gpu.state().result.has_value()) << "the fifth tick without the temperature read before";
    EXPECT_EQ(gpu.state().result->reason, temperatureLostStopReason());
}

TEST_F(GpuStressNotifierTest, ASensorCheckIsKeptForTenSecondsAndARecheckReadsAtOnce)
{
    GpuStressNotifier& gpu = make();
    sensors->cpu = { std::nullopt };
    sensors->gpu = { std::nullopt, 55.0 };
    EXPECT_FALSE(await(gpu.recheckSensor()));
    EXPECT_EQ(sensors->cpuReads, 1);
    EXPECT_EQ(sensors->gpuReads, 1) << "nvidia-smi only after the processor gave nothing";
    clock->advance(9s);
    gpu.start(60s);
    EXPECT_EQ(sensors->cpuReads, 3) << "the start clears the cache: a fresh check and the first tick's reading";
    const int cpuReads = sensors->cpuReads;
    EXPECT_TRUE(await(gpu.recheckSensor()));
    EXPECT_EQ(sensors->cpuReads, cpuReads) << "a graphics temperature was seen: no reading needed";

    gpu.reset();
    sensors->gpu = { std::nullopt };
    sensors->cpu = { zone(50) };
    gpu.start(60s);
    const int afterStart = sensors->cpuReads;
    clock->advance(8s);
    clock->tick(); // 9 s after the check
    EXPECT_EQ(sensors->cpuReads, afterStart + 1) << "the tick's own reading only";
    clock->tick(); // 10 s
    EXPECT_EQ(sensors->cpuReads, afterStart + 3) << "a fresh check and the tick's reading";
}

// A stored machine whose latest session the graphics result goes into.
class GpuStressHistoryTest : public GpuStressNotifierTest {
protected:
    void SetUp() override
    {
        database = folder.open();
        store = std::make_unique<HistoryStore>(*database);
        const QString fingerprint = deviceFingerprint(kBios, kBoard, kDisk, kCpu);
        const QDateTime monday = QDateTime(QDate(2024, 3, 4), QTime(9, 0), Qt::UTC);
        await(insertDevice(*database, DevicesCompanion::insert("d1", fingerprint, monday, monday)));
        await(insertSession(*database, ScanSessionsCompanion::insert("older", "d1", monday.addDays(-7), R"({"score":40})")));
        await(insertSession(*database, ScanSessionsCompanion::insert("latest", "d1", monday, R"({"score":81,"grade":"B"})")));
        make(store.get());
        notifier->setIdentitySource([this]() -> std::optional<StressMachineIdentity> {
            ++identityReads;
            if (!snapshotHeld) {
                return std::nullopt;
            }
            return StressMachineIdentity { kBios, kBoard, kDisk, kCpu };
        });
    }

    Json summaryOf(const char* session) { return Json::parse(await(findSessionById(*database, session))->summaryJson); }

    bool recorded(const char* session)
    {
        return QTest::qWaitFor([&] { return summaryOf(session).contains("gpuStressVerdict"); }, 10000);
    }

    // A run that reads utilisation and, when given, a processor temperature, ended by Stop.
    void runAndStop(std::optional<double> celsius)
    {
        sensors->counters = { { kBusyEngines } };
        sensors->cpu = { celsius ? std::optional<CpuTemperature>(zone(*celsius)) : std::nullopt };
        notifier->start(60s);
        clock->tick();
        notifier->stop();
    }

    static inline const QString kBios = QStringLiteral("5CG1234XYZ");
    static inline const QString kBoard = QStringLiteral("PF2ABCDE");
    static inline const QString kDisk = QStringLiteral("S4EWNX0N123456");
    static inline const QString kCpu = QStringLiteral("BFEBFBFF000806EC");

    testing::DatabaseFolder folder;
    std::unique_ptr<AppDatabase> database;
    std::unique_ptr<HistoryStore> store;
    bool snapshotHeld = true;
    int identityReads = 0;
};

TEST_F(GpuStressHistoryTest, TheLatestSessionOfThisMachineGainsTheThreeKeysAndKeepsItsOwn)
{
    runAndStop(83.5);
    ASSERT_TRUE(recorded("latest"));
    EXPECT_EQ(summaryOf("latest"),
        Json::parse(R"({"score":81,"grade":"B","gpuStressVerdict":"healthy","gpuStressMaxTempC":83.5,"gpuStressMaxUtilization":96.0})"));
    EXPECT_EQ(summaryOf("older"), Json::parse(R"({"score":40})"));
}

TEST_F(GpuStressHistoryTest, NothingIsRecordedWithoutASnapshotAfterLeavingOrAfterASafetyStoppedHealthyRun)
{
    snapshotHeld = false;
    runAndStop(70);
    EXPECT_EQ(identityReads, 1);
    snapshotHeld = true;

    // Leaving the page mid-run cancels it.
    sensors->cpu = { zone(71) };
    notifier->start(60s);
    clock->tick();
    notifier->cancel();
    EXPECT_EQ(identityReads, 1);

    // Temperatures stop arriving: the safety stop ends a run that otherwise looks stable.
    sensors->cpu = { zone(72), zone(72), std::nullopt };
    notifier->start(60s);
    for (int firing = 0; firing < 5 && notifier->isRunning(); ++firing) {
        clock->tick();
    }
    ASSERT_TRUE(notifier->state().result.has_value());
    EXPECT_EQ(notifier->state().result->verdict, GpuStressVerdict::healthy);
    EXPECT_EQ(notifier->state().result->reason, temperatureLostStopReason());
    EXPECT_EQ(identityReads, 1);

    // The Stop button of a run without temperatures is recorded: had any run
    // above written, its peak temperature would stand beside this verdict.
    runAndStop(std::nullopt);
    ASSERT_TRUE(recorded("latest"));
    EXPECT_FALSE(summaryOf("latest").contains("gpuStressMaxTempC")) << summaryOf("latest").dump();
}

TEST_F(GpuStressHistoryTest, AnOverheatedRunIsRecordedThoughASafetyStopEndedIt)
{
    sensors->counters = { { kBusyEngines } };
    sensors->cpu = { zone(90), zone(97.5) };
    notifier->start(60s);
    clock->tick();
    ASSERT_TRUE(notifier->state().result.has_value());
    EXPECT_EQ(notifier->state().result->reason, overTemperatureStopReason());
    ASSERT_TRUE(recorded("latest"));
    EXPECT_EQ(summaryOf("latest")["gpuStressVerdict"], "overheating");
    EXPECT_EQ(summaryOf("latest")["gpuStressMaxTempC"], 97.5);
}

} // namespace
} // namespace brenvik

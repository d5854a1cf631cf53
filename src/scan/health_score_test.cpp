#include "scan/device_snapshot.h"
#include "scan/health_score.h"

#include <gtest/gtest.h>

#include <functional>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;

PhysicalDisk nvmeDisk(const QString& id, std::int64_t bus = 17)
{
    PhysicalDisk disk;
    disk.deviceId = id;
    disk.mediaKind = MediaKind::ssd;
    disk.busTypeCode = bus;
    disk.healthStatus = u"Healthy"_s;
    disk.temperatureC = 40;
    disk.wearPercent = 0;
    return disk;
}

PhysicalDisk failingDisk(const QString& id, std::int64_t bus)
{
    PhysicalDisk disk = nvmeDisk(id, bus);
    disk.smartPredictFailure = true;
    return disk;
}

MemoryModule module(std::int64_t gib)
{
    MemoryModule m;
    m.capacityBytes = gib * 1024 * 1024 * 1024;
    return m;
}

GpuAdapter adapter(const QString& status)
{
    GpuAdapter a;
    a.name = u"Intel(R) UHD Graphics 620"_s;
    a.status = status;
    return a;
}

BatteryInfo scoredBattery(std::optional<double> health, std::optional<std::int64_t> cycles)
{
    BatteryInfo b;
    b.present = true;
    b.healthPercent = health;
    b.cycleCount = cycles;
    return b;
}

// A desktop without battery: one healthy NVMe disk, two equal modules and a working adapter.
DeviceSnapshot healthyDesktop()
{
    DeviceSnapshot s;
    s.storage.disks = { nvmeDisk(u"0"_s) };
    s.memory.modules = { module(8), module(8) };
    s.display.adapters = { adapter(u"OK"_s) };
    return s;
}

TEST(HealthScore, HealthyDesktopScoresFull)
{
    const HealthScore health = computeHealthScore(healthyDesktop(), {});
    EXPECT_EQ(health.score, 100);
    EXPECT_EQ(health.grade, Grade::aPlus);
    EXPECT_TRUE(health.criticalIssues.empty());
}

TEST(HealthScore, ComponentsAndWeights)
{
    struct Case {
        const char* what;
        std::function<void(DeviceSnapshot&)> change;
        InteractiveTestTally tally;
        std::optional<std::int64_t> score;
        std::optional<Grade> grade;
    };
    const Case cases[] = {
        { "nothing judged", [](DeviceSnapshot& s) { s = {}; }, {}, std::nullopt, std::nullopt },
        { "battery 84.5 % with 450 cycles is 85 - 3", [](DeviceSnapshot& s) { s = {}, s.battery = scoredBattery(84.5, 450); }, {}, 82,
            Grade::bPlus },
        { "battery cycle penalties: 701 cycles", [](DeviceSnapshot& s) { s = {}, s.battery = scoredBattery(90, 701); }, {}, 82,
            Grade::bPlus },
        { "battery cycle penalties: 1001 cycles", [](DeviceSnapshot& s) { s = {}, s.battery = scoredBattery(90, 1001); }, {}, 75,
            Grade::b },
        { "battery above 100 % counts as 100", [](DeviceSnapshot& s) { s = {}, s.battery = scoredBattery(104.0, 0); }, {}, 100,
            Grade::aPlus },
        { "a battery of unknown health is left out", [](DeviceSnapshot& s) { s.battery = scoredBattery(std::nullopt, 3); }, {}, 100,
            Grade::aPlus },
        { "storage 60 and display 100 only: 33 / 0.45 = 73.3",
            [](DeviceSnapshot& s) {
                s.memory = {};
                PhysicalDisk& disk = s.storage.disks[0];
                disk.temperatureC = 81;
                disk.smartAttributes = { { 187, u"Reported Uncorrectable"_s, 100, 100, 1, {} } };
            },
            {}, 73, Grade::b },
        { "every internal disk unmeasured leaves storage out",
            [](DeviceSnapshot& s) { s.storage.disks = { PhysicalDisk {} }, s.display.adapters = { adapter(u"Error"_s) }; }, {},
            85, Grade::bPlus },
        { "a failing USB disk costs nothing", [](DeviceSnapshot& s) { s.storage.disks.push_back(failingDisk(u"1"_s, 7)); }, {},
            100, Grade::aPlus },
        { "worn, old and warm",
            [](DeviceSnapshot& s) {
                PhysicalDisk& disk = s.storage.disks[0];
                disk.wearPercent = 81, disk.powerOnHours = 20001, disk.temperatureC = 71;
            },
            {}, 81, Grade::bPlus },
        { "a nearly full volume on an internal disk",
            [](DeviceSnapshot& s) {
                s.storage.volumes = { { u"C"_s, {}, {}, 1000, 99, u"0"_s } };
            },
            {}, 96, Grade::aPlus },
        { "a nearly full volume of a USB disk costs nothing",
            [](DeviceSnapshot& s) {
                s.storage.disks.push_back(nvmeDisk(u"1"_s, 7));
                s.storage.volumes = { { u"E"_s, {}, {}, 1000, 0, u"1"_s }, { u"D"_s, {}, {}, 0, 0, std::nullopt } };
            },
            {}, 100, Grade::aPlus },
        { "one module", [](DeviceSnapshot& s) { s.memory.modules = { module(16) }; }, {}, 99, Grade::aPlus },
        { "memory load 90 % costs nothing",
            [](DeviceSnapshot& s) {
                s.memoryStatus = MemoryStatus { 90, 1, 1 };
            },
            {}, 100, Grade::aPlus },
        { "memory load 91 % costs 15",
            [](DeviceSnapshot& s) {
                s.memoryStatus = MemoryStatus { 91, 1, 1 };
            },
            {}, 96, Grade::aPlus },
        { "an adapter in trouble: (100 × 0.3 + 70 × 0.15) / 0.45",
            [](DeviceSnapshot& s) { s.memory = {}, s.display.adapters.push_back(adapter(u"Degraded"_s)); }, {}, 90, Grade::a },
        { "an adapter without a status is not in trouble", [](DeviceSnapshot& s) { s.display.adapters.push_back(adapter({})); },
            {}, 100, Grade::aPlus },
        { "three of four hands-on tests passed", [](DeviceSnapshot& s) { s = {}; }, { 3, 1 }, 75, Grade::b },
        { "hands-on tests weigh in: 67.5 / 0.75", [](DeviceSnapshot&) {}, { 1, 1 }, 90, Grade::a },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeviceSnapshot snapshot = healthyDesktop();
        c.change(snapshot);
        const HealthScore health = computeHealthScore(snapshot, c.tally);
        EXPECT_EQ(health.score, c.score);
        EXPECT_EQ(health.grade, c.grade);
    }
}

TEST(HealthScore, GradeBoundaries)
{
    const std::pair<double, Grade> cases[] = {
        { 95, Grade::aPlus },
        { 94, Grade::a },
        { 88, Grade::a },
        { 87, Grade::bPlus },
        { 80, Grade::bPlus },
        { 79, Grade::b },
        { 70, Grade::b },
        { 69, Grade::c },
        { 55, Grade::c },
        { 54, Grade::d },
        { 40, Grade::d },
        { 39, Grade::f },
    };
    for (const auto& [health, grade] : cases) {
        SCOPED_TRACE(health);
        DeviceSnapshot snapshot;
        snapshot.battery = scoredBattery(health, std::nullopt);
        EXPECT_EQ(computeHealthScore(snapshot, {}).grade, grade);
    }
    EXPECT_EQ(gradeLabel(Grade::aPlus), u"A+"_s);
    EXPECT_EQ(gradeLabel(Grade::bPlus), u"B+"_s);
    EXPECT_EQ(gradeLabel(Grade::f), u"F"_s);
}

TEST(HealthScore, CriticalIssues)
{
    DeviceSnapshot snapshot = healthyDesktop();
    snapshot.storage.disks.push_back(failingDisk(u"1"_s, 11));
    snapshot.cpu.name = u"Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz"_s;
    snapshot.cpu.cpuidBrand = u"Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz"_s;
    snapshot.cpu.identityMatches = false;
    HealthScore health = computeHealthScore(snapshot, {});
    // storage 100 - 60 = 40: (40 × 0.3 + 100 × 0.15 + 100 × 0.15) / 0.6 = 70
    EXPECT_EQ(health.score, 70);
    EXPECT_EQ(health.grade, Grade::f);
    EXPECT_EQ(health.criticalIssues,
        (std::vector<CriticalIssue> {
            CriticalIssue::failingDisk(), CriticalIssue::cpuSpoof(snapshot.cpu.name, snapshot.cpu.cpuidBrand) }));

    snapshot.storage.disks.pop_back();
    snapshot.cpu.identityMatches = std::nullopt;
    EXPECT_TRUE(computeHealthScore(snapshot, {}).criticalIssues.empty());
}

TEST(HealthScore, WeakBatteryCapsTheGradeAtC)
{
    struct Case {
        const char* what;
        std::function<void(DeviceSnapshot&)> change;
        InteractiveTestTally tally;
        std::optional<std::int64_t> score;
        std::optional<Grade> grade;
        bool weak;
    };
    const Case cases[] = {
        { "a good grade drops to C: (39 × 0.25 + 100 × 0.75) / 1.0 = 84.75",
            [](DeviceSnapshot& s) { s.battery = scoredBattery(39, 100); }, { 1, 0 }, 85, Grade::c, true },
        { "a D stays D: (39 × 0.25 + 70 × 0.15) / 0.4 = 50.6",
            [](DeviceSnapshot& s) { s = {}, s.battery = scoredBattery(39, 100), s.display.adapters = { adapter(u"Error"_s) }; }, {}, 51,
            Grade::d, true },
        { "40 % is not weak", [](DeviceSnapshot& s) { s.battery = scoredBattery(40, 100); }, { 1, 0 }, 85, Grade::bPlus, false },
        { "an unknown health counts as 100", [](DeviceSnapshot& s) { s.battery = scoredBattery(std::nullopt, 100); }, { 1, 0 }, 100,
            Grade::aPlus, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeviceSnapshot snapshot = healthyDesktop();
        c.change(snapshot);
        const HealthScore health = computeHealthScore(snapshot, c.tally);
        EXPECT_EQ(health.score, c.score);
        EXPECT_EQ(health.grade, c.grade);
        EXPECT_EQ(health.criticalIssues == std::vector<CriticalIssue> { CriticalIssue::weakBattery() }, c.weak);
    }
}

} // namespace
} // namespace brenvik

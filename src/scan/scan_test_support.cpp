#include "scan/scan_test_support.h"

#include "testing/test_support.h"

#include <QCoro/QCoroTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace brenvik::testing {

namespace {

using Page = std::array<std::uint8_t, 512>;

// The 512-byte NVMe health page holding the figures a fixture names.
Page nvmePage(const Json& fields)
{
    Page page {};
    const auto put = [&page](std::size_t offset, std::uint64_t value, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            page[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    };
    put(0, fields.at("criticalWarning").get<std::uint64_t>(), 1);
    put(1, fields.at("temperatureK").get<std::uint64_t>(), 2);
    put(3, fields.at("availableSpare").get<std::uint64_t>(), 1);
    put(4, fields.at("spareThreshold").get<std::uint64_t>(), 1);
    put(5, fields.at("percentageUsed").get<std::uint64_t>(), 1);
    put(32, fields.at("dataUnitsRead").get<std::uint64_t>(), 8);
    put(48, fields.at("dataUnitsWritten").get<std::uint64_t>(), 8);
    put(112, fields.at("powerCycles").get<std::uint64_t>(), 8);
    put(128, fields.at("powerOnHours").get<std::uint64_t>(), 8);
    put(144, fields.at("unsafeShutdowns").get<std::uint64_t>(), 8);
    put(160, fields.at("mediaErrors").get<std::uint64_t>(), 8);
    return page;
}

std::map<std::string, Page> nvmePages(const Json& readings)
{
    std::map<std::string, Page> pages;
    for (const auto& [id, log] : readings.at("nvme").items()) {
        EXPECT_EQ(log.at("status"), "ok");
        pages[id] = nvmePage(log.at("page"));
    }
    return pages;
}

// What the fake exports answer; the NVMe export is called from the reader's worker thread.
struct FakeState {
    std::mutex mutex;
    std::string brand;
    std::int32_t hypervisor = 0;
    std::map<std::int32_t, Page> pages;
};

FakeState& fakeState()
{
    static FakeState state;
    return state;
}

void fakeBrand(char* destination, std::int32_t size)
{
    FakeState& state = fakeState();
    const std::lock_guard lock(state.mutex);
    std::strncpy(destination, state.brand.c_str(), static_cast<std::size_t>(size) - 1);
}

std::int32_t fakeHypervisor()
{
    FakeState& state = fakeState();
    const std::lock_guard lock(state.mutex);
    return state.hypervisor;
}

std::int32_t fakeNvmeLog(std::int32_t disk, std::uint8_t* buffer, std::int32_t size, std::int32_t* lastError)
{
    FakeState& state = fakeState();
    const std::lock_guard lock(state.mutex);
    *lastError = 0;
    const auto found = state.pages.find(disk);
    if (found == state.pages.end()) {
        return 4;
    }
    std::memcpy(buffer, found->second.data(), std::min<std::size_t>(static_cast<std::size_t>(size), found->second.size()));
    return 0;
}

} // namespace

QString fixtureFile(const QString& machine, const QString& name)
{
    return sourceDir() + QStringLiteral("/src/scan/testdata/") + machine + QLatin1Char('/') + name;
}

QByteArray readFixture(const QString& machine, const QString& name)
{
    QFile file(fixtureFile(machine, name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    return file.readAll();
}

Json readFixtureJson(const QString& machine, const QString& name)
{
    return Json::parse(readFixture(machine, name).toStdString());
}

FixtureMachine loadFixtureMachine(const QString& machine)
{
    const Json side = readFixtureJson(machine, QStringLiteral("readings.json"));
    FixtureMachine m;
    RawScanReadings& r = m.readings;
    r.reply = readFixtureJson(machine, QStringLiteral("full_snapshot.json"));
    const Json& power = side.at("powerStatus");
    r.powerStatus
        = PowerStatus::fromRaw(power.at("acLineStatus").get<std::uint8_t>(), power.at("batteryLifePercent").get<std::uint8_t>(),
            power.at("systemStatusFlag").get<std::uint8_t>(), power.at("batteryLifeTime").get<std::uint32_t>());
    const Json& memory = side.at("memoryStatus");
    r.memoryStatus = MemoryStatus { memory.at("memoryLoadPercent").get<std::uint32_t>(),
        memory.at("totalPhysicalBytes").get<std::uint64_t>(), memory.at("availablePhysicalBytes").get<std::uint64_t>() };
    r.gpuMemory = parseGpuRegistryMemory(readFixtureJson(machine, QStringLiteral("gpu_registry.json")));
    r.batteryReport = parseBatteryReport(QString::fromUtf8(readFixture(machine, QStringLiteral("battery_report.xml"))));
    r.bootTimeMs = bootTimeFromReply(side.at("bootTimeReply"));
    for (const auto& [id, page] : nvmePages(side)) {
        r.nvmeLogs.emplace(
            toQString(id), NvmeHealthResult { NvmeLogStatus::ok, QByteArray(reinterpret_cast<const char*>(page.data()), 512) });
    }
    if (side.at("cpuidBrand").is_string()) {
        r.cpuidBrand = toQString(side.at("cpuidBrand").get<std::string>());
    }
    r.hypervisorPresent = side.at("hypervisorPresent").get<bool>();
    if (side.at("liveClockMhz").is_number()) {
        r.liveClockMhz = side.at("liveClockMhz").get<std::int64_t>();
    }
    r.elevated = side.at("elevated").get<bool>();
    m.tally = { side.at("tally").at("passed").get<std::int64_t>(), side.at("tally").at("failed").get<std::int64_t>() };
    return m;
}

std::string goldenSummary(const QString& machine)
{
    return readFixture(machine, QStringLiteral("expected_summary.json")).trimmed().toStdString();
}

FakeNativeMachine::FakeNativeMachine(const QString& machine)
{
    const Json side = readFixtureJson(machine, QStringLiteral("readings.json"));
    {
        FakeState& state = fakeState();
        const std::lock_guard lock(state.mutex);
        state.brand = side.at("cpuidBrand").is_string() ? side.at("cpuidBrand").get<std::string>() : std::string();
        state.hypervisor = side.at("hypervisorPresent").get<bool>() ? 1 : 0;
        state.pages.clear();
        for (const auto& [id, page] : nvmePages(side)) {
            state.pages[std::stoi(id)] = page;
        }
    }
    m_table.add("GetCpuBrandStringRaw", &fakeBrand)
        .add("IsHypervisorPresentRaw", &fakeHypervisor)
        .add("NvmeReadHealthLog", &fakeNvmeLog);
    m_override = std::make_unique<NativeLibraryOverride>(&m_table);
}

FakeNativeMachine::~FakeNativeMachine() = default;

DeviceSnapshot fixtureSnapshot(const QString& machine)
{
    RawScanReadings readings = loadFixtureMachine(machine).readings;
    readings.takenAt = QDateTime::fromSecsSinceEpoch(1'704'700'800);
    return buildDeviceSnapshot(readings);
}

QCoro::Task<DeviceSnapshot> FakeScans::run()
{
    ++started;
    co_await QCoro::sleepFor(std::chrono::milliseconds(30));
    const auto next = answers.front();
    answers.pop_front();
    if (const auto* error = std::get_if<std::exception_ptr>(&next)) {
        std::rethrow_exception(*error);
    }
    co_return std::get<DeviceSnapshot>(next);
}

} // namespace brenvik::testing

#include "cpu_temperature.h"
#include "fakes.h"
#include "pawnio_fakes.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace brenvik::native {
namespace {

using testing::FakeCpu;
using testing::FakePawnIo;

constexpr std::uint32_t kTemperatureTarget = 0x1A2;
constexpr std::uint32_t kPackageStatus = 0x1B1;
constexpr std::uint32_t kCoreStatus = 0x19C;

// Register images: TjMax sits in bits 16-23 of the target, the readout (degrees
// below TjMax) in bits 16-22 of a status, the reading-valid flag in bit 31.
constexpr std::uint64_t targetWithTjMax(std::uint64_t tjMax)
{
    return tjMax << 16 | 0x1400u;
}
constexpr std::uint64_t statusBelow(std::uint64_t degrees, bool valid = true)
{
    return (valid ? 0x88000000u : 0x08000000u) | degrees << 16;
}

const std::array<std::uint8_t, 4> kModule { 0x50, 0x41, 0x57, 0x4E };

class CpuTemperatureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cpu.setVendor("GenuineIntel", 0x16);
        cpu.leaves[6] = { 0x77, 0, 0, 0 };
        registers[kTemperatureTarget] = targetWithTjMax(100);
        registers[kPackageStatus] = statusBelow(42);
        driver.reply = [this](const std::string& function,
                           const std::vector<std::uint64_t>& args) -> std::optional<std::vector<std::uint64_t>> {
            if (function != "ioctl_read_msr" || args.size() != 1) {
                return std::nullopt;
            }
            const auto msr = static_cast<std::uint32_t>(args[0]);
            if (msr == kCoreStatus) {
                // Answers for the processor the thread is bound to; unbound reads fail.
                const auto processor = cpu.currentProcessor();
                if (!processor || !cores.contains(*processor)) {
                    return std::nullopt;
                }
                return std::vector<std::uint64_t> { cores.at(*processor) };
            }
            if (!registers.contains(msr)) {
                return std::nullopt;
            }
            return std::vector<std::uint64_t> { registers.at(msr) };
        };
    }

    DriverCode openSensor(std::int32_t* lastError = nullptr)
    {
        return sensor.open(kModule.data(), static_cast<std::int32_t>(kModule.size()), lastError);
    }

    struct Reading {
        DriverCode code;
        double package;
        double core;
        std::int32_t tjMax;
    };
    Reading read()
    {
        Reading r { DriverCode::ok, -1, -1, -1 };
        r.code = sensor.read(&r.package, &r.core, &r.tjMax);
        return r;
    }

    FakeCpu cpu;
    FakePawnIo driver;
    std::map<std::uint32_t, std::uint64_t> registers;
    std::map<unsigned, std::uint64_t> cores;
    CpuTemperatureSensor sensor { driver.io, cpu };
};

TEST_F(CpuTemperatureTest, ReadBeforeOpenIsNotOpenWithNeutralOutputs)
{
    const Reading r = read();
    EXPECT_EQ(r.code, DriverCode::notOpen);
    EXPECT_TRUE(std::isnan(r.package));
    EXPECT_TRUE(std::isnan(r.core));
    EXPECT_EQ(r.tjMax, 0);
    EXPECT_TRUE(driver.io.opens.empty());
}

TEST_F(CpuTemperatureTest, ReadWithAMissingOutputWritesNothing)
{
    ASSERT_EQ(openSensor(), DriverCode::ok);
    double package = 7;
    double core = 7;
    std::int32_t tjMax = 7;
    EXPECT_EQ(sensor.read(nullptr, &core, &tjMax), DriverCode::badArguments);
    EXPECT_EQ(sensor.read(&package, nullptr, &tjMax), DriverCode::badArguments);
    EXPECT_EQ(sensor.read(&package, &core, nullptr), DriverCode::badArguments);
    EXPECT_EQ(package, 7);
    EXPECT_EQ(core, 7);
    EXPECT_EQ(tjMax, 7);
}

TEST_F(CpuTemperatureTest, OpenLoadsTheModuleOnceIntoAReadWriteConnection)
{
    std::int32_t lastError = -1;
    EXPECT_EQ(openSensor(&lastError), DriverCode::ok);
    EXPECT_EQ(lastError, 0);
    // Already open: the arguments are not even looked at.
    EXPECT_EQ(sensor.open(nullptr, 0, &lastError), DriverCode::ok);
    ASSERT_EQ(driver.io.opens.size(), 1u);
    EXPECT_EQ(driver.io.opens[0].first, L"\\\\?\\GLOBALROOT\\Device\\PawnIO");
    EXPECT_TRUE(driver.io.opens[0].second);
    ASSERT_EQ(driver.loadedModules.size(), 1u);
    EXPECT_EQ(driver.loadedModules[0], std::vector<std::uint8_t>(kModule.begin(), kModule.end()));
}

TEST_F(CpuTemperatureTest, OpenFailuresGiveTheirCodesAndTheWindowsError)
{
    struct Case {
        const char* name;
        std::uint32_t openError;
        std::uint32_t loadError;
        DriverCode code;
        std::int32_t lastError;
    };
    const Case cases[] = {
        { "driver not installed", 2, 0, DriverCode::driverMissing, 2 },
        { "driver not running", 1168, 0, DriverCode::driverMissing, 1168 },
        { "not elevated", 5, 0, DriverCode::accessDenied, 5 },
        { "module refused", 0, 1, DriverCode::moduleRejected, 1 },
        { "module refused as unsupported", 0, 50, DriverCode::moduleRejected, 50 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePawnIo failing(c.openError);
        failing.loadError = c.loadError;
        CpuTemperatureSensor fresh(failing.io, cpu);
        std::int32_t lastError = -1;
        EXPECT_EQ(fresh.open(kModule.data(), 4, &lastError), c.code);
        EXPECT_EQ(lastError, c.lastError);
        EXPECT_EQ(failing.io.openHandles(), 0u) << "a failed open leaves no handle behind";
        double package = 0;
        double core = 0;
        std::int32_t tjMax = 0;
        EXPECT_EQ(fresh.read(&package, &core, &tjMax), DriverCode::notOpen);
    }
}

TEST_F(CpuTemperatureTest, OpenRefusesBadArgumentsAndUnsupportedProcessorsBeforeTouchingTheDevice)
{
    std::int32_t lastError = -1;
    EXPECT_EQ(sensor.open(nullptr, 4, &lastError), DriverCode::badArguments);
    EXPECT_EQ(sensor.open(kModule.data(), 0, &lastError), DriverCode::badArguments);
    cpu.setVendor("AuthenticAMD", 0x10);
    EXPECT_EQ(openSensor(&lastError), DriverCode::unsupported);
    EXPECT_EQ(lastError, 0);
    EXPECT_TRUE(driver.io.opens.empty());
    EXPECT_EQ(openSensor(nullptr), DriverCode::unsupported) << "a null last-error cell is simply not written";
}

TEST_F(CpuTemperatureTest, ThePackageSensorAnswersAndTheCoresAreNotVisited)
{
    ASSERT_EQ(openSensor(), DriverCode::ok);
    cores = { { 0, statusBelow(10) } };
    const Reading r = read();
    EXPECT_EQ(r.code, DriverCode::ok);
    EXPECT_EQ(r.package, 58);
    EXPECT_TRUE(std::isnan(r.core));
    EXPECT_EQ(r.tjMax, 100);
    EXPECT_TRUE(cpu.visited.empty());
}

TEST_F(CpuTemperatureTest, EncodesTheRegisterReadAsTheModuleExpects)
{
    ASSERT_EQ(openSensor(), DriverCode::ok);
    ASSERT_EQ(read().code, DriverCode::ok);
    ASSERT_GE(driver.io.calls.size(), 2u);
    const testing::ControlCall& first = driver.io.calls[1];
    EXPECT_EQ(first.code, 0xA1B22104u);
    std::vector<std::uint8_t> expected(40, 0);
    const std::string name = "ioctl_read_msr";
    std::copy(name.begin(), name.end(), expected.begin());
    expected[32] = 0xA2;
    expected[33] = 0x01;
    EXPECT_EQ(first.input, expected);
    EXPECT_EQ(first.outputSize, 8u);
}

TEST_F(CpuTemperatureTest, TjMaxOutsideSixtyToOneHundredThirtyIsAFailedRead)
{
    ASSERT_EQ(openSensor(), DriverCode::ok);
    const std::pair<std::uint64_t, bool> cases[] = { { 59, false }, { 60, true }, { 130, true }, { 131, false } };
    for (const auto& [tjMax, accepted] : cases) {
        SCOPED_TRACE(tjMax);
        registers[kTemperatureTarget] = targetWithTjMax(tjMax);
        registers[kPackageStatus] = statusBelow(20);
        const Reading r = read();
        EXPECT_EQ(r.code, accepted ? DriverCode::ok : DriverCode::readFailed);
        EXPECT_EQ(r.tjMax, accepted ? static_cast<std::int32_t>(tjMax) : 0);
        EXPECT_EQ(std::isnan(r.package), !accepted);
    }
}

TEST_F(CpuTemperatureTest, AnUnreadableTemperatureTargetIsAFailedRead)
{
    ASSERT_EQ(openSensor(), DriverCode::ok);
    registers.erase(kTemperatureTarget);
    const Reading r = read();
    EXPECT_EQ(r.code, DriverCode::readFailed);
    EXPECT_EQ(r.tjMax, 0);
}

TEST_F(CpuTemperatureTest, APackageAtTjMaxReadsZeroAndTheHottestValidCoreIsTaken)
{
    ASSERT_EQ(openSensor(), DriverCode::ok);
    registers[kPackageStatus] = statusBelow(100);
    // Core 2 would be hottest but its reading is not valid; bit 23 of core 3 is not part of the readout.
    cores = { { 0, statusBelow(50) }, { 1, statusBelow(45) }, { 2, statusBelow(5, false) }, { 3, statusBelow(0x80 | 30) } };
    const Reading r = read();
    EXPECT_EQ(r.code, DriverCode::ok);
    EXPECT_TRUE(std::isnan(r.package));
    EXPECT_EQ(r.core, 70);
    EXPECT_EQ(r.tjMax, 100);
    EXPECT_EQ(cpu.visited, (std::vector<unsigned> { 0, 1, 2, 3 }));
    EXPECT_EQ(cpu.threadMask, FakeCpu::kOriginalThreadMask);
}

TEST_F(CpuTemperatureTest, WithoutAPackageSensorOnlyTheAllowedProcessorsAreRead)
{
    cpu.leaves[6] = { 0x01, 0, 0, 0 };
    cpu.processMask = 0x24; // logical processors 2 and 5
    cores = { { 0, statusBelow(1) }, { 2, statusBelow(60) }, { 5, statusBelow(70) } };
    ASSERT_EQ(openSensor(), DriverCode::ok);
    const Reading r = read();
    EXPECT_EQ(r.code, DriverCode::ok);
    EXPECT_EQ(r.core, 40);
    EXPECT_EQ(cpu.visited, (std::vector<unsigned> { 2, 5 }));
    EXPECT_EQ(cpu.threadMask, FakeCpu::kOriginalThreadMask);
    for (const std::string& f : driver.executedFunctions()) {
        EXPECT_EQ(f, "ioctl_read_msr");
    }
}

TEST_F(CpuTemperatureTest, ProcessorsThatRefuseTheThreadOrTheReadAreSkipped)
{
    registers.erase(kPackageStatus); // a failed package read is no error
    cpu.refusedProcessors = { 1 };
    cores = { { 0, statusBelow(70) }, { 1, statusBelow(10) }, { 3, statusBelow(65) } };
    ASSERT_EQ(openSensor(), DriverCode::ok);
    const Reading r = read();
    EXPECT_EQ(r.code, DriverCode::ok);
    EXPECT_EQ(r.core, 35);
    EXPECT_EQ(cpu.visited, (std::vector<unsigned> { 0, 2, 3 }));
    EXPECT_EQ(cpu.threadMask, FakeCpu::kOriginalThreadMask);
}

TEST_F(CpuTemperatureTest, NoUsableValueIsAFailedReadWithTjMaxKept)
{
    ASSERT_EQ(openSensor(), DriverCode::ok);
    registers[kPackageStatus] = statusBelow(100);
    cores = { { 0, statusBelow(20, false) }, { 1, statusBelow(100) }, { 2, statusBelow(127) } };
    Reading r = read();
    EXPECT_EQ(r.code, DriverCode::readFailed);
    EXPECT_TRUE(std::isnan(r.package));
    EXPECT_TRUE(std::isnan(r.core));
    EXPECT_EQ(r.tjMax, 100);

    cpu.processMask.reset();
    r = read();
    EXPECT_EQ(r.code, DriverCode::readFailed);
    EXPECT_EQ(r.tjMax, 100);
}

TEST_F(CpuTemperatureTest, CloseEndsTheConnectionAndIsHarmlessWhenClosed)
{
    sensor.close();
    EXPECT_TRUE(driver.io.closed.empty());
    ASSERT_EQ(openSensor(), DriverCode::ok);
    sensor.close();
    sensor.close();
    EXPECT_EQ(driver.io.closed.size(), 1u);
    EXPECT_EQ(read().code, DriverCode::notOpen);
    EXPECT_EQ(openSensor(), DriverCode::ok) << "a closed connection can be opened again";
    EXPECT_EQ(driver.loadedModules.size(), 2u);
}

} // namespace
} // namespace brenvik::native

#include "cpu_temperature.h"
#include "dell_fan.h"
#include "fakes.h"
#include "pawnio.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <future>
#include <mutex>

namespace brenvik::native {
namespace {

using namespace std::chrono_literals;

// One driver for both families, as in the library, whose register reads hang
// until the test lets them go.
class StallingDriver : public DeviceIo {
public:
    std::promise<void> readEntered;
    std::shared_future<void> releaseReads;

    DeviceOpenResult open(const std::wstring&, bool) override
    {
        const std::lock_guard lock(m_mutex);
        return DeviceOpenResult { ++m_handles, 0 };
    }

    DeviceControlResult control(
        DeviceHandle, std::uint32_t code, const void* input, std::uint32_t, void* output, std::uint32_t outputSize) override
    {
        if (code == pawnio::kLoadModule) {
            return DeviceControlResult { true, 0, 0 };
        }
        const std::string function(static_cast<const char*>(input));
        std::uint64_t answer = 0;
        if (function == "ioctl_read_msr") {
            std::call_once(m_firstRead, [this] { readEntered.set_value(); });
            releaseReads.wait_for(10s);
            answer = std::uint64_t { 100 } << 16;
        } else {
            answer = 2;
        }
        std::memcpy(output, &answer, sizeof answer);
        return DeviceControlResult { true, std::min<std::uint32_t>(outputSize, 8), 0 };
    }

    void close(DeviceHandle) override { }

private:
    std::mutex m_mutex;
    std::once_flag m_firstRead;
    DeviceHandle m_handles = 0;
};

TEST(DriverLocks, AFanQueryNeverWaitsForATemperatureReadButASecondTemperatureCallDoes)
{
    StallingDriver driver;
    std::promise<void> release;
    driver.releaseReads = release.get_future().share();
    testing::FakeCpu cpu;
    cpu.setVendor("GenuineIntel", 0x16);
    cpu.leaves[6] = { 0x41, 0, 0, 0 };
    CpuTemperatureSensor sensor(driver, cpu);
    DellFanController fans(driver);
    const std::array<std::uint8_t, 1> module { 1 };
    ASSERT_EQ(sensor.open(module.data(), 1, nullptr), DriverCode::ok);
    ASSERT_EQ(fans.open(module.data(), 1, nullptr), DriverCode::ok);

    auto entered = driver.readEntered.get_future();
    auto reading = std::async(std::launch::async, [&] {
        double package = 0;
        double core = 0;
        std::int32_t tjMax = 0;
        return sensor.read(&package, &core, &tjMax);
    });
    ASSERT_EQ(entered.wait_for(5s), std::future_status::ready);

    auto fanQuery = std::async(std::launch::async, [&] {
        std::int32_t value = 0;
        return std::make_pair(fans.query(0, 0, 0, &value), value);
    });
    auto closing = std::async(std::launch::async, [&] { sensor.close(); });

    EXPECT_EQ(fanQuery.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(closing.wait_for(200ms), std::future_status::timeout);
    release.set_value();
    EXPECT_EQ(fanQuery.get(), std::make_pair(DriverCode::ok, 2));
    reading.get();
    EXPECT_EQ(closing.wait_for(5s), std::future_status::ready);
}

} // namespace
} // namespace brenvik::native

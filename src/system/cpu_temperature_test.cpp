#include "system/cpu_temperature.h"

#include "system/sensor_fakes_test_support.h"
#include "system/system_test_support.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace brenvik {
namespace {

using testing::await;
using testing::FakeCpuTempExports;
using testing::ModuleFolder;
using Calls = std::vector<std::string>;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class CpuTempNativeTest : public ::testing::Test {
protected:
    PawnIoCpuTemp service(const NativeLibrary* library)
    {
        return PawnIoCpuTemp([library] { return library; }, modules.pathOf(QStringLiteral("IntelMSR.bin")));
    }

    FakeCpuTempExports fake;
    ModuleFolder modules;
};

TEST_F(CpuTempNativeTest, AMissingDriverIsNotAskedAgainUntilReset)
{
    modules.write(QStringLiteral("IntelMSR.bin"), "msr-module");
    fake.openResult = 1;
    PawnIoCpuTemp temperature = service(&fake.table);

    EXPECT_EQ(temperature.read(), std::nullopt);
    EXPECT_EQ(temperature.status(), SiliconTempStatus::driverMissing);
    EXPECT_EQ(fake.calls, (Calls { "isSupported", "open" }));
    EXPECT_EQ(fake.openedModule, std::vector<std::uint8_t>({ 'm', 's', 'r', '-', 'm', 'o', 'd', 'u', 'l', 'e' }));

    QFile::remove(modules.pathOf(QStringLiteral("IntelMSR.bin")));
    EXPECT_EQ(temperature.read(), std::nullopt);
    EXPECT_EQ(temperature.read(), std::nullopt);
    EXPECT_EQ(temperature.status(), SiliconTempStatus::driverMissing) << "the module file is not even looked at";
    EXPECT_EQ(fake.calls.size(), 2u) << "no library call while the open stays failed";

    temperature.reset();
    EXPECT_EQ(fake.calls.size(), 2u) << "nothing to close: the connection never opened";
    EXPECT_EQ(temperature.status(), SiliconTempStatus::ok);
    modules.write(QStringLiteral("IntelMSR.bin"), "msr-module");
    fake.openResult = 0;
    EXPECT_EQ(temperature.read(), (CpuTempReading { 55.0, 61.0 }));
    EXPECT_EQ(fake.calls, (Calls { "isSupported", "open", "open", "read" })) << "support was asked once";
}

TEST_F(CpuTempNativeTest, OpenAndReadCodesGiveTheirStatus)
{
    modules.write(QStringLiteral("IntelMSR.bin"), "m");
    const std::pair<std::int32_t, SiliconTempStatus> codes[] = {
        { 1, SiliconTempStatus::driverMissing },
        { 2, SiliconTempStatus::accessDenied },
        { 3, SiliconTempStatus::moduleRejected },
        { 4, SiliconTempStatus::unsupportedCpu },
        { 5, SiliconTempStatus::readFailed },
        { 7, SiliconTempStatus::readFailed },
        { -1, SiliconTempStatus::readFailed },
    };
    for (const auto& [code, status] : codes) {
        SCOPED_TRACE(code);
        fake.openResult = code;
        fake.readResult = 0;
        PawnIoCpuTemp failingOpen = service(&fake.table);
        EXPECT_EQ(failingOpen.read(), std::nullopt);
        EXPECT_EQ(failingOpen.status(), status);

        fake.openResult = 0;
        fake.readResult = code;
        PawnIoCpuTemp failingRead = service(&fake.table);
        fake.calls.clear();
        EXPECT_EQ(failingRead.read(), std::nullopt);
        EXPECT_EQ(failingRead.status(), status);
        fake.readResult = 0;
        EXPECT_EQ(failingRead.read(), (CpuTempReading { 55.0, 61.0 })) << "a failed read leaves the connection open";
        EXPECT_EQ(failingRead.status(), SiliconTempStatus::ok);
        EXPECT_EQ(fake.calls, (Calls { "isSupported", "open", "read", "read" }));
    }
}

TEST_F(CpuTempNativeTest, OnlyTemperaturesBetweenZeroAnd150Count)
{
    modules.write(QStringLiteral("IntelMSR.bin"), "m");
    struct Case {
        double package;
        double core;
        std::optional<CpuTempReading> expected;
    };
    const Case cases[] = {
        { 0.0, 48.5, CpuTempReading { std::nullopt, 48.5 } },
        { 52.25, 58.0, CpuTempReading { 52.25, 58.0 } },
        { -3.0, 149.9, CpuTempReading { std::nullopt, 149.9 } },
        { 150.0, 0.1, CpuTempReading { std::nullopt, 0.1 } },
        { 64.0, kNaN, CpuTempReading { 64.0, std::nullopt } },
        { 212.0, 150.5, std::nullopt },
        { kNaN, kNaN, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.package) + " " + ::testing::PrintToString(c.core));
        fake.package = c.package;
        fake.hottestCore = c.core;
        PawnIoCpuTemp temperature = service(&fake.table);
        EXPECT_EQ(temperature.read(), c.expected);
        EXPECT_EQ(temperature.status(), c.expected ? SiliconTempStatus::ok : SiliconTempStatus::readFailed);
    }
}

TEST_F(CpuTempNativeTest, NoValidValueIsAFailedReadThatIsTriedAgain)
{
    modules.write(QStringLiteral("IntelMSR.bin"), "m");
    fake.package = kNaN;
    fake.hottestCore = kNaN;
    PawnIoCpuTemp temperature = service(&fake.table);
    EXPECT_EQ(temperature.read(), std::nullopt);
    EXPECT_EQ(temperature.status(), SiliconTempStatus::readFailed);
    fake.package = 47.0;
    EXPECT_EQ(temperature.read(), (CpuTempReading { 47.0, std::nullopt }));
    EXPECT_EQ(fake.calls, (Calls { "isSupported", "open", "read", "read" }));
}

TEST_F(CpuTempNativeTest, AMissingOrEmptyModuleNeverReachesTheLibrary)
{
    for (const bool present : { false, true }) {
        SCOPED_TRACE(present ? "empty file" : "no file");
        if (present) {
            modules.write(QStringLiteral("IntelMSR.bin"), "");
        }
        fake.calls.clear();
        PawnIoCpuTemp temperature = service(&fake.table);
        EXPECT_EQ(temperature.read(), std::nullopt);
        EXPECT_EQ(temperature.status(), SiliconTempStatus::moduleMissing);
        EXPECT_EQ(temperature.read(), std::nullopt);
        EXPECT_EQ(fake.calls, (Calls { "isSupported" }));
    }
}

TEST_F(CpuTempNativeTest, AnUnsupportedProcessorIsSettledBeforeTheModuleIsRead)
{
    fake.supported = 0;
    PawnIoCpuTemp temperature = service(&fake.table);
    EXPECT_FALSE(temperature.isSupported());
    EXPECT_EQ(temperature.read(), std::nullopt);
    EXPECT_EQ(temperature.status(), SiliconTempStatus::unsupportedCpu) << "no module file exists, yet that is not the reason";
    EXPECT_FALSE(temperature.isSupported());
    EXPECT_EQ(fake.calls, (Calls { "isSupported" }));
}

TEST_F(CpuTempNativeTest, WithoutTheWholeExportGroupNothingIsCalled)
{
    class WithoutOpen : public NativeLibrary {
    public:
        explicit WithoutOpen(const NativeLibrary& all) : m_all(all) {}
        void* find(const char* name) const override
        {
            return std::string(name) == "CpuTempOpen" ? nullptr : m_all.find(name);
        }

    private:
        const NativeLibrary& m_all;
    };
    modules.write(QStringLiteral("IntelMSR.bin"), "m");
    const WithoutOpen partial(fake.table);
    for (const NativeLibrary* library : { static_cast<const NativeLibrary*>(nullptr), static_cast<const NativeLibrary*>(&partial) }) {
        int lookups = 0;
        PawnIoCpuTemp temperature([library, &lookups] {
            ++lookups;
            return library;
        },
            modules.pathOf(QStringLiteral("IntelMSR.bin")));
        EXPECT_FALSE(temperature.isSupported());
        EXPECT_EQ(temperature.read(), std::nullopt);
        EXPECT_EQ(temperature.status(), SiliconTempStatus::nativeMissing);
        temperature.reset();
        EXPECT_EQ(temperature.read(), std::nullopt);
        EXPECT_EQ(lookups, 1) << "one bind attempt per service";
    }
    EXPECT_TRUE(fake.calls.empty());
}

TEST_F(CpuTempNativeTest, ResetClosesAnOpenConnectionAndTheNextReadOpensAfresh)
{
    modules.write(QStringLiteral("IntelMSR.bin"), "m");
    PawnIoCpuTemp temperature = service(&fake.table);
    ASSERT_TRUE(temperature.read());
    temperature.reset();
    temperature.reset();
    ASSERT_TRUE(temperature.read());
    EXPECT_EQ(fake.calls, (Calls { "isSupported", "open", "read", "close", "open", "read" }));
}

// A native service that answers what the test says.
class ScriptedCpuTemp : public CpuTempNative {
public:
    std::optional<CpuTempReading> reading;
    int reads = 0;

    bool isSupported() override { return true; }
    std::optional<CpuTempReading> read() override
    {
        ++reads;
        return reading;
    }
    SiliconTempStatus status() const override { return reading ? SiliconTempStatus::ok : SiliconTempStatus::driverMissing; }
    void reset() override { }
};

class ThermalZoneTest : public testing::SimulatedHostTest {
protected:
    static constexpr const char* kAcpiZones = "cim/root/wmi/MSAcpi_ThermalZoneTemperature";
    static constexpr const char* kCounterZones = "cim/root/cimv2/Win32_PerfFormattedData_Counters_ThermalZoneInformation";

    // A class answers with `content` as .json, or .error when it starts with
    // "error:", or not at all when empty.
    void setClass(const char* base, const QByteArray& content)
    {
        for (const char* extension : { ".json", ".error" }) {
            QFile::remove(profileFolder() + QLatin1Char('/') + QLatin1String(base) + QLatin1String(extension));
        }
        if (content.startsWith("error:")) {
            writeProfileFile(QLatin1String(base) + QStringLiteral(".error"), content.mid(6));
        } else if (!content.isEmpty()) {
            writeProfileFile(QLatin1String(base) + QStringLiteral(".json"), content);
        }
    }
};

TEST_F(ThermalZoneTest, TenthsOfKelvinBecomeTheHottestPlausibleZone)
{
    PowerShellDaemon daemon(host());
    SystemQueryService service(daemon);
    struct Case {
        const char* name;
        QByteArray acpi;
        QByteArray counters;
        std::optional<double> expected;
    };
    const Case cases[] = {
        { "3010 and 2731: -0.05 is dropped", R"([{"CurrentTemperature": 3010}, {"CurrentTemperature": 2731}])", "",
            27.85 },
        { "missing, empty, zero and text values", R"([{"CurrentTemperature": null}, {"CurrentTemperature": ""},
              {"CurrentTemperature": 0}, {"InstanceName": "TZ9"}, {"CurrentTemperature": "3150"}])",
            "", 41.85 },
        { "150.05 is too hot to be true", R"([{"CurrentTemperature": 4232}, {"CurrentTemperature": 3222}])", "", 49.05 },
        { "the counters are not asked when ACPI answers", R"([{"CurrentTemperature": 3010}])",
            R"([{"HighPrecisionTemperature": 3500}])", 27.85 },
        { "nothing plausible from ACPI: the counters", R"([{"CurrentTemperature": 4232}])",
            R"([{"HighPrecisionTemperature": 3000}, {"HighPrecisionTemperature": 3095}])", 36.35 },
        { "ACPI refused: the counters", "error:Access denied ", R"({"HighPrecisionTemperature": 3100})", 36.85 },
        { "ACPI replies with no objects: the counters", "[5]", R"([{"HighPrecisionTemperature": 3100}])", 36.85 },
        { "no zones anywhere", "[]", "[]", std::nullopt },
        { "the machine has neither class", "", "", std::nullopt },
        { "only implausible counters", "[]", R"([{"HighPrecisionTemperature": 2731}, {"HighPrecisionTemperature": 4500}])",
            std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setClass(kAcpiZones, c.acpi);
        setClass(kCounterZones, c.counters);
        const std::optional<double> celsius = await(readThermalZoneTemperature(service));
        ASSERT_EQ(celsius.has_value(), c.expected.has_value());
        if (c.expected) {
            EXPECT_NEAR(*celsius, *c.expected, 1e-9);
        }
    }
}

TEST_F(ThermalZoneTest, TheShippedMachinesAnswer)
{
    const std::pair<const char*, std::optional<double>> machines[] = {
        { "healthy-laptop", 43.05 },
        { "worn-laptop", 65.05 },
        { "desktop-no-battery", std::nullopt },
        { "dual-battery-laptop", 45.05 },
    };
    for (const auto& [machine, expected] : machines) {
        SCOPED_TRACE(machine);
        qputenv("BRENVIK_SIM_MACHINE", machine);
        PowerShellDaemon daemon(host());
        SystemQueryService service(daemon);
        const std::optional<double> celsius = await(readThermalZoneTemperature(service));
        ASSERT_EQ(celsius.has_value(), expected.has_value());
        if (expected) {
            EXPECT_NEAR(*celsius, *expected, 1e-9);
        }
    }
}

TEST_F(ThermalZoneTest, TheProcessorsOwnSensorsComeFirst)
{
    setClass(kAcpiZones, R"([{"CurrentTemperature": 3010}])");
    PowerShellDaemon daemon(host());
    SystemQueryService service(daemon);
    ScriptedCpuTemp native;

    native.reading = CpuTempReading { 71.5, 80.0 };
    EXPECT_EQ(await(readCpuTemperature(native, service)), (CpuTemperature { 71.5, CpuTempSource::silicon }));
    native.reading = CpuTempReading { std::nullopt, 48.5 };
    EXPECT_EQ(await(readCpuTemperature(native, service)), (CpuTemperature { 48.5, CpuTempSource::silicon }));
    EXPECT_FALSE(daemon.processId().has_value()) << "the thermal zones were not asked";

    native.reading = std::nullopt;
    const std::optional<CpuTemperature> zone = await(readCpuTemperature(native, service));
    ASSERT_TRUE(zone);
    EXPECT_EQ(zone->source, CpuTempSource::acpiZone);
    EXPECT_NEAR(zone->temperature, 27.85, 1e-9);

    setClass(kAcpiZones, "[]");
    setClass(kCounterZones, "[]");
    EXPECT_EQ(await(readCpuTemperature(native, service)), std::nullopt);
    EXPECT_EQ(native.reads, 4);
}

TEST_F(ThermalZoneTest, TheThermalTestCanSkipAStuckZone)
{
    setClass(kAcpiZones, R"([{"CurrentTemperature": 3010}])");
    PowerShellDaemon daemon(host());
    SystemQueryService service(daemon);
    ScriptedCpuTemp native;

    EXPECT_EQ(await(readCpuTemperatureForThermalTest(native, service, true)), std::nullopt);
    EXPECT_FALSE(daemon.processId().has_value()) << "no CIM query was made";
    native.reading = CpuTempReading { 66.0, std::nullopt };
    EXPECT_EQ(await(readCpuTemperatureForThermalTest(native, service, true)),
        (CpuTemperature { 66.0, CpuTempSource::silicon }));

    native.reading = std::nullopt;
    const std::optional<CpuTemperature> zone = await(readCpuTemperatureForThermalTest(native, service, false));
    ASSERT_TRUE(zone);
    EXPECT_EQ(zone->source, CpuTempSource::acpiZone);
}

} // namespace
} // namespace brenvik

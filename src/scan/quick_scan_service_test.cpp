#include "scan/quick_scan_service.h"
#include "scan/scan_side_readers.h"
#include "scan/scan_summary.h"
#include "scan/scan_test_support.h"
#include "system/powershell_daemon.h"
#include "system/probe_errors.h"
#include "system/system_query_service.h"
#include "system/system_test_support.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace brenvik {
namespace {

using namespace std::chrono_literals;
using testing::await;
using testing::awaitFailure;
using testing::FakeNativeMachine;
using testing::loadFixtureMachine;

// A scan against the simulated host, with a daemon of its own.
class QuickScanServiceTest : public testing::SimulatedHostTest {
protected:
    void removeProfileFile(const QString& relativePath) const
    {
        ASSERT_TRUE(QFile::remove(profileFolder() + QLatin1Char('/') + relativePath));
    }

    // Every system tool call so far, one JSON object each.
    std::vector<Json> toolCalls() const { return recordedRequests("tool"); }

    // A probe script's reply ("name.json", ".txt" or ".error"), in place of any earlier one.
    void answerProbe(const QString& file, const QByteArray& content) const
    {
        const QString script = file.section(QLatin1Char('.'), 0, 0);
        for (const char* kind : { ".error", ".json", ".txt" }) {
            QFile::remove(profileFolder() + QStringLiteral("/scripts/probes/") + script + QLatin1String(kind));
        }
        writeProfileFile(QStringLiteral("scripts/probes/") + file, content);
    }

    QStringList leftoverReports() const { return QDir(tempFolder()).entryList({ QStringLiteral("brenvik_battery_*") }); }

    void SetUp() override
    {
        testing::SimulatedHostTest::SetUp();
        m_daemon = std::make_unique<PowerShellDaemon>(host());
        m_query = std::make_unique<SystemQueryService>(*m_daemon, testing::binDir());
        m_service = std::make_unique<QuickScanService>(*m_query, NvmeHealthReader());
    }

    void TearDown() override
    {
        await(m_daemon->dispose());
        testing::SimulatedHostTest::TearDown();
    }

    DeviceSnapshot scan() { return await(m_service->runScan()); }

    std::unique_ptr<PowerShellDaemon> m_daemon;
    std::unique_ptr<SystemQueryService> m_query;
    std::unique_ptr<QuickScanService> m_service;
};

TEST_F(QuickScanServiceTest, EveryMachineProfileGivesItsGoldenSummary)
{
    struct Case {
        const char* profile;
        QString fixture;
    };
    const Case cases[] = {
        { "healthy-laptop", QStringLiteral("healthy_laptop") },
        { "worn-laptop", QStringLiteral("worn_laptop") },
        { "desktop-no-battery", QStringLiteral("desktop") },
        { "dual-battery-laptop", QStringLiteral("dual_battery_laptop") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        // Each machine gets a host process of its own, started with its profile.
        qputenv("BRENVIK_SIM_MACHINE", c.profile);
        await(m_daemon->dispose());
        const FakeNativeMachine native(c.fixture);
        const QDateTime before = QDateTime::currentDateTime();
        const DeviceSnapshot snapshot = scan();

        testing::FixtureMachine fixture = loadFixtureMachine(c.fixture);
        EXPECT_EQ(summaryToJson(buildScanSummary(snapshot, fixture.tally)).dump(), testing::goldenSummary(c.fixture));
        // Every reading of the profile reaches the snapshot as the fixture holds it.
        EXPECT_GE(snapshot.takenAt, before);
        EXPECT_GT(snapshot.elapsed.count(), 0);
        fixture.readings.takenAt = snapshot.takenAt;
        fixture.readings.elapsed = snapshot.elapsed;
        EXPECT_EQ(snapshot, buildDeviceSnapshot(fixture.readings));
        EXPECT_TRUE(leftoverReports().isEmpty());
    }
}

TEST_F(QuickScanServiceTest, OnlyTheMainProbeFailsTheScan)
{
    struct Case {
        const char* file;
        QByteArray content;
        FailureReason reason;
    };
    const Case cases[] = {
        { "full_snapshot.error", "Access is denied.", FailureReason::needsAdmin },
        { "full_snapshot.error", "Get-CimInstance : The WS-Management service cannot process the request.",
            FailureReason::probeFailed },
        { "full_snapshot.json", R"([{"system": {}}])", FailureReason::badData },
        { "full_snapshot.json", R"("text")", FailureReason::badData },
        { "full_snapshot.txt", "Exception calling \"ToString\" with \"1\" argument(s)", FailureReason::badData },
        { "full_snapshot.txt", "", FailureReason::badData },
    };
    QuickScan useCase([this] { return m_service->runScan(); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content.toStdString());
        answerProbe(QLatin1String(c.file), c.content);
        const Result<DeviceSnapshot> result = await(useCase.call());
        ASSERT_FALSE(result.isSuccess());
        EXPECT_EQ(result.failure(), Failure(c.reason, QStringLiteral("quick_scan")));
    }
    // Nothing after the main probe ran.
    EXPECT_TRUE(toolCalls().empty());

    answerProbe(QStringLiteral("full_snapshot.json"), "[]");
    EXPECT_EQ(awaitFailure<FormatError>(m_service->runScan()), "full_snapshot.ps1 did not return an object");
}

TEST_F(QuickScanServiceTest, FailingSideReadingsLeaveTheirPartsEmpty)
{
    copyProfile(QStringLiteral("healthy-laptop"));
    writeProfileFile(
        QStringLiteral("scripts/probes/boot_time_snapshot.error"), "Attempted to perform an unauthorized operation.");
    removeProfileFile(QStringLiteral("commands.json"));
    removeProfileFile(QStringLiteral("cim/root/cimv2/Win32_PerfFormattedData_Counters_ProcessorInformation.json"));
    writeProfileFile(QStringLiteral("tools/powercfg.json"),
        R"([{"args": ["/batteryreport", "/output", "*", "/xml"], "stdout": "An unexpected error condition has occurred.\r\n",
            "exitCode": 1}])");

    // No native library either: no brand, no hypervisor bit, no NVMe logs.
    const DeviceSnapshot snapshot = scan();
    EXPECT_EQ(snapshot.system.bootTimeMs, std::nullopt);
    EXPECT_EQ(snapshot.cpu.liveClock, std::nullopt);
    EXPECT_EQ(snapshot.cpu.cpuidBrand, QString());
    EXPECT_EQ(snapshot.cpu.identityMatches, std::nullopt);
    ASSERT_EQ(snapshot.display.adapters.size(), 1u);
    EXPECT_EQ(snapshot.display.adapters[0].dedicatedMemoryBytes, std::nullopt);
    EXPECT_EQ(snapshot.battery.cycleCount, std::nullopt);
    ASSERT_EQ(snapshot.storage.disks.size(), 1u);
    EXPECT_EQ(snapshot.storage.disks[0].nvmeHealth, std::nullopt);
    std::vector<ScanWarningKind> kinds;
    for (const ScanWarning& warning : snapshot.warnings) {
        kinds.push_back(warning.kind);
    }
    EXPECT_EQ(kinds,
        (std::vector<ScanWarningKind> {
            ScanWarningKind::smartUnavailable, ScanWarningKind::reliabilityNeedsAdmin, ScanWarningKind::powercfgUnavailable }));
    // powercfg failed: no waiting for a report that will not come. A scan that
    // waited would take at least the twenty checks 250 ms apart, so the bound
    // is theirs, 5 s, and not less: under ASan on a loaded machine the rest of
    // the scan alone has taken 4.9 s.
    EXPECT_LT(snapshot.elapsed, 5s);
}

TEST_F(QuickScanServiceTest, BootTimeComesOnlyFromANonZeroNumber)
{
    // A main probe that found nothing at all still gives a snapshot, with its notes.
    writeProfileFile(QStringLiteral("scripts/probes/full_snapshot.json"), "{}");
    struct Case {
        const char* file;
        QByteArray reply;
        std::optional<std::int64_t> expected;
    };
    const Case cases[] = {
        { "boot_time_snapshot.json", R"({"bootTimeMs":19999})", 19999 },
        { "boot_time_snapshot.json", R"({"bootTimeMs":"21,503"})", 21503 },
        { "boot_time_snapshot.json", R"({"bootTimeMs":0})", std::nullopt },
        { "boot_time_snapshot.json", R"({})", std::nullopt },
        { "boot_time_snapshot.json", R"([19999])", std::nullopt },
        { "boot_time_snapshot.json", R"({"bootTimeMs":"slow"})", std::nullopt },
        { "boot_time_snapshot.txt", "", std::nullopt },
        { "boot_time_snapshot.txt", "The boot performance log is off.", std::nullopt },
        { "boot_time_snapshot.error", "Attempted to perform an unauthorized operation.", std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        answerProbe(QLatin1String(c.file), c.reply);
        const DeviceSnapshot snapshot = scan();
        EXPECT_EQ(snapshot.system.bootTimeMs, c.expected);
        EXPECT_EQ(snapshot.warnings,
            (std::vector<ScanWarning> { { ScanWarningKind::disksUnreadable, {}, {} }, { ScanWarningKind::noEdid, {}, {} },
                { ScanWarningKind::smartUnavailable, {}, {} }, { ScanWarningKind::reliabilityNeedsAdmin, {}, {} } }));
    }
}

TEST_F(QuickScanServiceTest, GpuMemoryFromTheRegistryIsReadAsAList)
{
    const auto answer = [this](const Json& reply) {
        writeProfileFile(QStringLiteral("commands.json"),
            QByteArray::fromStdString(Json::array({ { { "command", kGpuRegistryMemoryCommand.toStdString() }, reply } }).dump()));
        return await(readGpuMemoryFromRegistry(*m_query));
    };
    // ConvertTo-Json prints a lone adapter as an object, not a list of one.
    EXPECT_EQ(answer({ "json", Json::parse(R"({"index":0,"name":"Intel(R) UHD Graphics 620","bytes":134217728})") }),
        (std::vector<GpuRegistryMemory> { { 0, QStringLiteral("Intel(R) UHD Graphics 620"), 134217728 } }));
    EXPECT_EQ(answer({ "json", Json::parse(R"([{"index":0,"name":"Intel(R) UHD Graphics 630","bytes":0},
                                  {"index":1,"name":"NVIDIA GeForce GTX 1650","bytes":"4294967296"}])") }),
        (std::vector<GpuRegistryMemory> { { 1, QStringLiteral("NVIDIA GeForce GTX 1650"), 4294967296 } }));
    // No adapter records its memory: ConvertTo-Json prints nothing.
    EXPECT_EQ(answer({ "output", "" }), std::vector<GpuRegistryMemory>());
}

TEST_F(QuickScanServiceTest, BatteryReportIsWrittenToTheTemporaryFolderAndDeleted)
{
    writeProfileFile(
        QStringLiteral("report.xml"), testing::readFixture(QStringLiteral("worn_laptop"), QStringLiteral("battery_report.xml")));
    writeProfileFile(QStringLiteral("tools/powercfg.json"),
        R"([{"args": ["/batteryreport", "/output", "*", "/xml"], "writeFile": {"arg": 2, "from": "report.xml"}}])");
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const std::vector<BatteryReportEntry> entries = await(m_service->readBatteryReport());
    const qint64 after = QDateTime::currentMSecsSinceEpoch();

    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].id, QStringLiteral("HP SS03050XL"));
    const std::vector<Json> calls = toolCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].at("tool"), "powercfg");
    const Json& args = calls[0].at("args");
    ASSERT_EQ(args.size(), 4u);
    EXPECT_EQ(args[0], "/batteryreport");
    EXPECT_EQ(args[1], "/output");
    EXPECT_EQ(args[3], "/xml");
    const QString path = toQString(args[2].get<std::string>());
    const QString prefix = QDir(tempFolder()).filePath(QStringLiteral("brenvik_battery_"));
    ASSERT_TRUE(path.startsWith(prefix) && path.endsWith(QStringLiteral(".xml"))) << path.toStdString();
    const qint64 stamp = path.mid(prefix.size()).chopped(4).toLongLong();
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);
    EXPECT_TRUE(leftoverReports().isEmpty());
}

TEST_F(QuickScanServiceTest, UnreadableBatteryReportsGiveNoEntries)
{
    writeProfileFile(QStringLiteral("broken.xml"), "<BatteryReport><Batteries><Battery><Id>01AV424</Id>");
    writeProfileFile(QStringLiteral("tools/powercfg.json"),
        R"([{"args": ["/batteryreport", "/output", "*", "/xml"], "writeFile": {"arg": 2, "from": "broken.xml"}}])");
    EXPECT_TRUE(await(m_service->readBatteryReport()).empty());
    EXPECT_TRUE(leftoverReports().isEmpty());

    // A failing powercfg is not waited for, and what it may have written goes too.
    writeProfileFile(QStringLiteral("tools/powercfg.json"),
        R"([{"args": ["/batteryreport", "/output", "*", "/xml"], "writeFile": {"arg": 2, "from": "broken.xml"},
             "exitCode": 1}])");
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(await(m_service->readBatteryReport()).empty());
    EXPECT_LT(clock.elapsed(), 4500) << "the twenty checks for the file (5 s) were skipped";
    EXPECT_TRUE(leftoverReports().isEmpty());

    // powercfg says it succeeded but no file ever appears: twenty checks 250 ms apart, then none.
    writeProfileFile(QStringLiteral("tools/powercfg.json"), R"([{"args": ["/batteryreport", "/output", "*", "/xml"]}])");
    clock.restart();
    EXPECT_TRUE(await(m_service->readBatteryReport()).empty());
    EXPECT_GE(clock.elapsed(), 4500);
    EXPECT_LT(clock.elapsed(), 9000);
}

// Native exports of a processor the tests describe.
struct FakeCpu {
    static inline std::string brand;
    static inline std::int32_t hypervisor = 0;
    static void brandString(char* destination, std::int32_t size)
    {
        std::memset(destination, 0, static_cast<std::size_t>(size));
        std::memcpy(destination, brand.data(), std::min(brand.size(), static_cast<std::size_t>(size)));
    }
    static std::int32_t hypervisorPresent() { return hypervisor; }
};

TEST(CpuIdentityReaders, BrandAndHypervisorBitFromTheNativeLibrary)
{
    {
        const NativeLibraryOverride absent(nullptr);
        EXPECT_EQ(readCpuidBrand(), std::nullopt);
        EXPECT_FALSE(isHypervisorPresent());
    }
    NativeFunctionTable table;
    table.add("GetCpuBrandStringRaw", &FakeCpu::brandString).add("IsHypervisorPresentRaw", &FakeCpu::hypervisorPresent);
    const NativeLibraryOverride present(&table);
    struct Case {
        std::string brand;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        { "       Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz", QStringLiteral("Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz") },
        { "AMD Ryzen 7 5800H with Radeon Graphics         ", QStringLiteral("AMD Ryzen 7 5800H with Radeon Graphics") },
        { "    ", std::nullopt },
        { "", std::nullopt },
        // A buffer filled to its last byte has no terminator: read no further than its 128 bytes.
        { std::string(200, 'X'), QString(128, QLatin1Char('X')) },
    };
    for (const Case& c : cases) {
        FakeCpu::brand = c.brand;
        EXPECT_EQ(readCpuidBrand(), c.expected) << c.brand;
    }
    for (const auto& [bit, expected] : { std::pair { 0, false }, { 1, true }, { -2, true } }) {
        FakeCpu::hypervisor = bit;
        EXPECT_EQ(isHypervisorPresent(), expected) << bit;
    }
}

TEST_F(QuickScanServiceTest, OnlyTheHypervisorBitWithVirtualFirmwareMakesAVirtualMachine)
{
    writeProfileFile(QStringLiteral("scripts/probes/full_snapshot.json"),
        R"({"system": {"Manufacturer": "VMware, Inc.", "Model": "VMware7,1"},
            "cpu": {"Name": "Intel(R) Xeon(R) Gold 6248 CPU @ 2.50GHz"}})");
    NativeFunctionTable table;
    table.add("GetCpuBrandStringRaw", &FakeCpu::brandString).add("IsHypervisorPresentRaw", &FakeCpu::hypervisorPresent);
    const NativeLibraryOverride present(&table);
    FakeCpu::brand = "Intel(R) Xeon(R) Gold 6248 CPU @ 2.50GHz";
    FakeCpu::hypervisor = 0;
    EXPECT_FALSE(scan().cpu.isVirtualMachine);
    FakeCpu::hypervisor = 1;
    EXPECT_TRUE(scan().cpu.isVirtualMachine);
}

TEST_F(QuickScanServiceTest, UseCaseOfTheContainerReadsNvmeLogsWithItsReader)
{
    copyProfile(QStringLiteral("healthy-laptop"));
    AppContainer container;
    container.overrideInstance(powerShellDaemonHolder, std::make_unique<PowerShellDaemon>(host()));
    container.overrideWith(systemQueryServiceHolder,
        [](AppContainer& c) { return std::make_unique<SystemQueryService>(c.read(powerShellDaemonHolder), testing::binDir()); });
    QStringList asked;
    container.overrideInstance(nvmeHealthReaderHolder,
        std::make_unique<ValueHolder<NvmeHealthReader>>([&asked](QStringList ids) -> QCoro::Task<NvmeHealthMap> {
            asked = ids;
            co_return NvmeHealthMap { { QStringLiteral("0"), NvmeHealthResult { NvmeLogStatus::unsupported, std::nullopt } } };
        }));

    const Result<DeviceSnapshot> result = await(container.read(quickScanUseCaseHolder).call());
    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(asked, QStringList { QStringLiteral("0") });
    ASSERT_EQ(result.value().storage.disks.size(), 1u);
    EXPECT_TRUE(result.value().storage.disks[0].nvmeLogBlocked);
    await(container.read(powerShellDaemonHolder).dispose());
}

} // namespace
} // namespace brenvik

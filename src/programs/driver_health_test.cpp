#include "programs/driver_health.h"

#include "system/probe_errors.h"
#include "system/system_test_support.h"

#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {

void PrintTo(const ProblemDevice& device, std::ostream* out)
{
    *out << device.name.toStdString() << " | " << device.pnpClass.toStdString() << " | " << device.problemCode;
}

void PrintTo(const InstalledUpdate& update, std::ostream* out)
{
    *out << update.hotFixId.toStdString() << " | " << update.description.toStdString() << " | " << update.installedOn.toStdString();
}

namespace {

using testing::await;

TEST(DriverHealthReading, ListsAreReadLenientlyAndAnythingButAMapIsEmpty)
{
    const DriverHealth worn = parseDriverHealth(Json::parse(R"({
        "problems": [{"Name": "Unknown device", "PNPClass": null, "ConfigManagerErrorCode": "28"},
                     "junk",
                     {"Name": " Bluetooth ", "PNPClass": "Bluetooth"}],
        "updates": {"HotFixID": "KB5031539", "Description": "", "InstalledOn": 20231115}})"));
    EXPECT_EQ(worn.problems, (std::vector<ProblemDevice> { { QStringLiteral("Unknown device"), QString(), 28 },
                                 { QStringLiteral("Bluetooth"), QStringLiteral("Bluetooth"), 0 } }));
    EXPECT_EQ(worn.updates,
        (std::vector<InstalledUpdate> { { QStringLiteral("KB5031539"), QString(), QStringLiteral("20231115") } }));

    for (const char* reply : { "[]", R"([{"problems": [{"Name": "x"}]}])", "\"text\"", "null", "{}",
             R"({"problems": {}, "updates": "none"})" }) {
        EXPECT_EQ(parseDriverHealth(Json::parse(reply)), DriverHealth {}) << reply;
    }
}

TEST(ProblemCodes, EachCodeHasItsExplanation)
{
    const EnglishLocalizations en;
    const std::pair<std::int64_t, QString> cases[] = {
        { 1, QStringLiteral("Device is not configured correctly — missing driver") },
        { 10, QStringLiteral("The device cannot start (Code 10)") },
        { 28, QStringLiteral("The drivers for this device are not installed (Code 28)") },
        { 33, QStringLiteral("Resource/interrupt (IRQ) conflict with another device") },
        { 34, QStringLiteral("Resource/interrupt (IRQ) conflict with another device") },
        { 36, QStringLiteral("Resource/interrupt (IRQ) conflict with another device") },
        { 40, QStringLiteral("Internal registration problem in the device driver") },
        { 41, QStringLiteral("The driver loaded but the hardware could not be found (Code 41)") },
        { 42, QStringLiteral("Internal registration problem in the device driver") },
        { 43, QStringLiteral("Windows stopped the device because it reported problems (Code 43)") },
        { 52, QStringLiteral("The driver's digital signature could not be verified") },
        { 50, QStringLiteral("Unclassified problem (code 50)") },
        { 2, QStringLiteral("Unclassified problem (code 2)") },
        { 0, QStringLiteral("Unclassified problem (code 0)") },
    };
    for (const auto& [code, text] : cases) {
        EXPECT_EQ(problemCodeText({ QStringLiteral("Device"), QString(), code }, en), text) << code;
    }
    const ArabicLocalizations ar;
    EXPECT_EQ(problemCodeText({ QString(), QString(), 50 }, ar), QStringLiteral("مشكلة غير مصنّفة (الرمز 50)"));
    EXPECT_EQ(problemCodeText({ QString(), QString(), 34 }, ar), QStringLiteral("تعارض في الموارد/المقاطعات (IRQ) مع جهاز آخر"));
}

class DriverHealthTest : public testing::SimulatedHostTest { };

TEST_F(DriverHealthTest, TheShippedMachinesReportTheirDevicesAndUpdates)
{
    struct Case {
        const char* machine;
        std::vector<std::int64_t> codes;
        std::size_t updates;
        InstalledUpdate newest;
    };
    const Case cases[] = {
        { "healthy-laptop", {}, 10, { QStringLiteral("KB5037771"), QStringLiteral("Security Update"), QStringLiteral("2024-05-15") } },
        { "worn-laptop", { 43, 28, 31 }, 5, { QStringLiteral("KB5032189"), QStringLiteral("Security Update"), QStringLiteral("2023-11-15") } },
        { "desktop-no-battery", { 22, 28 }, 4, { QStringLiteral("KB5037768"), QStringLiteral("Security Update"), QStringLiteral("2024-05-15") } },
        { "dual-battery-laptop", { 10 }, 3, { QStringLiteral("KB5037771"), QStringLiteral("Security Update"), QStringLiteral("2024-05-15") } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.machine);
        qputenv("BRENVIK_SIM_MACHINE", c.machine);
        PowerShellDaemon daemon(host());
        SystemQueryService service(daemon, testing::binDir());
        const DriverHealth health = await(loadDriverHealth(service));
        std::vector<std::int64_t> codes;
        for (const ProblemDevice& device : health.problems) {
            codes.push_back(device.problemCode);
        }
        EXPECT_EQ(codes, c.codes);
        ASSERT_EQ(health.updates.size(), c.updates);
        EXPECT_EQ(health.updates.front(), c.newest);
    }
}

TEST_F(DriverHealthTest, ARefreshForgetsTheEarlierReadAndReportsTheNewOutcome)
{
    PowerShellDaemon daemon(host());
    SystemQueryService service(daemon, testing::binDir());
    writeProfileFile(QStringLiteral("scripts/probes/driver_health_snapshot.json"),
        R"({"problems": [{"Name": "Unknown device", "ConfigManagerErrorCode": 28}], "updates": []})");
    DriverHealthNotifier notifier(service);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notifier.state().isLoading(); }, 20000));
    ASSERT_TRUE(notifier.state().hasData());
    EXPECT_EQ(notifier.state().value().problems.size(), 1u);

    writeProfileFile(QStringLiteral("scripts/probes/driver_health_snapshot.error"), "Invalid class ");
    QCoro::Task<void> refreshing = notifier.refresh();
    EXPECT_TRUE(notifier.state().isLoading());
    await(std::move(refreshing));
    ASSERT_TRUE(notifier.state().hasError());
    EXPECT_THROW(std::rethrow_exception(notifier.state().error()), PowerShellException);
}

} // namespace
} // namespace brenvik

#include "system/dell_fan.h"

#include "system/sensor_fakes_test_support.h"
#include "system/system_test_support.h"

#include <QCoro/QCoroTimer>
#include <QFile>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace std::chrono_literals;
using testing::await;
using testing::FakeDellFanExports;
using testing::ModuleFolder;
using Calls = std::vector<std::string>;
using Speeds = std::optional<std::vector<int>>;

Speeds rpm(std::initializer_list<int> speeds)
{
    return std::vector<int>(speeds);
}

class DellFanTest : public ::testing::Test {
protected:
    void SetUp() override { modules.write(QStringLiteral("DellSMM.bin"), "smm"); }

    // A service over the fake exports whose identity probe answers `identity`.
    PawnIoDellFan service()
    {
        return PawnIoDellFan([this] { return library; }, modules.pathOf(QStringLiteral("DellSMM.bin")), [this] {
            ++probes;
            return answer(identity);
        });
    }

    static QCoro::Task<std::optional<MachineIdentity>> answer(std::optional<MachineIdentity> identity)
    {
        co_return identity;
    }

    // One fan, 0, whose nominal speeds are in units of 30.
    void oneSlowFan(std::int32_t raw)
    {
        fake.fans = { 0 };
        fake.nominalSpeeds = { { { 0, 0 }, 0 }, { { 0, 1 }, 100 }, { { 0, 2 }, 160 } };
        fake.rawSpeeds = { { 0, raw } };
    }

    FakeDellFanExports fake;
    const NativeLibrary* library = &fake.table;
    ModuleFolder modules;
    std::optional<MachineIdentity> identity = MachineIdentity { QStringLiteral("Dell Inc."), QStringLiteral("Latitude 5490") };
    int probes = 0;
};

TEST_F(DellFanTest, ADellLatitudeReadsInUnitsOf30)
{
    oneSlowFan(110);
    PawnIoDellFan fans = service();
    EXPECT_EQ(await(fans.readSpeeds()), rpm({ 3300 }));
    EXPECT_EQ(fans.status(), DellFanStatus::ok);
    EXPECT_EQ(fake.openedModule, std::vector<std::uint8_t>({ 's', 'm', 'm' }));
    EXPECT_EQ(fake.calls,
        (Calls { "open", "query 0 0 0", "query 0 1 0", "query 0 2 0", "query 0 3 0", "query 2 0 0", "query 2 0 1",
            "query 2 0 2", "query 1 0 0" }));

    fake.rawSpeeds[0] = 95;
    EXPECT_EQ(await(fans.readSpeeds()), rpm({ 2850 }));
    EXPECT_EQ(fake.callsStartingWith("open").size(), 1u);
    EXPECT_EQ(probes, 1);
}

TEST_F(DellFanTest, TheUnitFollowsTheModelOrTheNominalSpeeds)
{
    const std::tuple<QString, std::int32_t, int> table[] = {
        { QStringLiteral("Latitude 5490"), 1000, 30 },
        { QStringLiteral("Latitude 5490"), 1001, 1 },
        { QStringLiteral("Inspiron 15 Studio 1555"), 100, 1 },
        { QStringLiteral("Latitude D520"), 100, 1 },
        { QStringLiteral("Vostro MXC051"), 100, 1 },
        { QStringLiteral("studio xps"), 100, 30 },
    };
    for (const auto& [model, nominal, multiplier] : table) {
        SCOPED_TRACE(model.toStdString() + " " + std::to_string(nominal));
        oneSlowFan(300);
        fake.nominalSpeeds[{ 0, 2 }] = nominal;
        identity->model = model;
        PawnIoDellFan fans = service();
        EXPECT_EQ(await(fans.readSpeeds()), rpm({ 300 * multiplier }));
    }
}

TEST_F(DellFanTest, OnlyTheFansThatAnsweredAreRead)
{
    fake.fans = { 0, 2 };
    fake.rawSpeeds = { { 0, 70 }, { 2, 90 } };
    PawnIoDellFan fans = service();
    EXPECT_EQ(await(fans.readSpeeds()), rpm({ 2100, 2700 }));
    EXPECT_EQ(fake.callsStartingWith("query 1"), (Calls { "query 1 0 0", "query 1 2 0" }));
    EXPECT_EQ(fake.callsStartingWith("query 2"),
        (Calls { "query 2 0 0", "query 2 0 1", "query 2 0 2", "query 2 2 0", "query 2 2 1", "query 2 2 2" }));

    fake.rawSpeeds.erase(0);
    EXPECT_EQ(await(fans.readSpeeds()), rpm({ 2700 })) << "a fan without an answer is skipped";
}

TEST_F(DellFanTest, ImplausibleSpeedsAreDroppedAndTheNextCallReadsAgain)
{
    fake.fans = { 0, 1 };
    fake.nominalSpeeds = { { { 0, 1 }, 2400 } };
    // In RPM (a nominal speed above 1000): 10000 is the most that counts.
    fake.rawSpeeds = { { 0, 10000 }, { 1, 10001 } };
    PawnIoDellFan fans = service();
    EXPECT_EQ(await(fans.readSpeeds()), rpm({ 10000 }));

    fake.rawSpeeds = { { 0, -1 }, { 1, 10001 } };
    EXPECT_EQ(await(fans.readSpeeds()), std::nullopt);
    EXPECT_EQ(fans.status(), DellFanStatus::readFailed);
    fake.rawSpeeds = { { 0, 0 } };
    EXPECT_EQ(await(fans.readSpeeds()), rpm({ 0 })) << "a fan at rest reads 0";
    EXPECT_EQ(fans.status(), DellFanStatus::ok);
    EXPECT_EQ(fake.callsStartingWith("open").size(), 1u);
}

TEST_F(DellFanTest, TwelveThousandRpmIsNotBelieved)
{
    oneSlowFan(400);
    PawnIoDellFan fans = service();
    EXPECT_EQ(await(fans.readSpeeds()), std::nullopt);
    EXPECT_EQ(fans.status(), DellFanStatus::readFailed);
    fake.rawSpeeds[0] = 100;
    EXPECT_EQ(await(fans.readSpeeds()), rpm({ 3000 }));
}

TEST_F(DellFanTest, MachinesThatDoNotQualifyAreNeverOpened)
{
    oneSlowFan(100);
    struct Case {
        const char* name;
        std::optional<MachineIdentity> identity;
        bool module;
        bool bound;
        DellFanStatus expected;
        int probes;
    };
    const Case cases[] = {
        { "HP", MachineIdentity { QStringLiteral("HP"), QStringLiteral("EliteBook 840") }, true, true, DellFanStatus::notDell,
            1 },
        { "identity unreadable", std::nullopt, true, true, DellFanStatus::notDell, 1 },
        { "blocked model, trimmed", MachineIdentity { QStringLiteral(" DELL "), QStringLiteral(" Vostro 3360 ") }, true, true,
            DellFanStatus::blacklisted, 1 },
        { "blocked model XPS L502X", MachineIdentity { QStringLiteral("Dell Inc."), QStringLiteral("Dell System XPS L502X") },
            true, true, DellFanStatus::blacklisted, 1 },
        { "module missing on a non-Dell machine", MachineIdentity { QStringLiteral("HP"), QStringLiteral("x") }, false, true,
            DellFanStatus::moduleMissing, 0 },
        { "no library", identity, true, false, DellFanStatus::nativeMissing, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.calls.clear();
        probes = 0;
        identity = c.identity;
        library = c.bound ? &fake.table : nullptr;
        if (c.module) {
            modules.write(QStringLiteral("DellSMM.bin"), "smm");
        } else {
            QFile::remove(modules.pathOf(QStringLiteral("DellSMM.bin")));
        }
        PawnIoDellFan fans = service();
        EXPECT_EQ(await(fans.readSpeeds()), std::nullopt);
        EXPECT_EQ(fans.status(), c.expected);
        EXPECT_EQ(await(fans.readSpeeds()), std::nullopt);
        EXPECT_EQ(probes, c.probes) << "a failed open is not tried again";
        EXPECT_TRUE(fake.calls.empty());
    }
}

TEST_F(DellFanTest, TheDriversRefusalsEndTheOpen)
{
    oneSlowFan(100);
    const std::pair<std::int32_t, DellFanStatus> codes[] = {
        { 1, DellFanStatus::driverMissing },
        { 2, DellFanStatus::accessDenied },
        { 3, DellFanStatus::moduleRejected },
        { 4, DellFanStatus::unsupportedBios },
        { 6, DellFanStatus::readFailed },
    };
    for (const auto& [code, status] : codes) {
        SCOPED_TRACE(code);
        fake.calls.clear();
        fake.openResult = code;
        PawnIoDellFan fans = service();
        EXPECT_EQ(await(fans.readSpeeds()), std::nullopt);
        EXPECT_EQ(fans.status(), status);
        EXPECT_EQ(await(fans.readSpeeds()), std::nullopt);
        EXPECT_EQ(fake.calls, (Calls { "open" }));
    }
}

TEST_F(DellFanTest, NoFansClosesAndStaysSoUntilReset)
{
    PawnIoDellFan fans = service();
    EXPECT_EQ(await(fans.readSpeeds()), std::nullopt);
    EXPECT_EQ(fans.status(), DellFanStatus::noFans);
    EXPECT_EQ(fake.calls, (Calls { "open", "query 0 0 0", "query 0 1 0", "query 0 2 0", "query 0 3 0", "close" }));

    EXPECT_EQ(await(fans.readSpeeds()), std::nullopt);
    fans.reset();
    EXPECT_EQ(fake.calls.size(), 6u) << "no query and no second close";
    EXPECT_EQ(probes, 1);

    oneSlowFan(50);
    EXPECT_EQ(await(fans.readSpeeds()), rpm({ 1500 }));
    EXPECT_EQ(probes, 2);
}

TEST_F(DellFanTest, ResetClosesTheConnectionAndWorksTheUnitOutAgain)
{
    oneSlowFan(2000);
    fake.nominalSpeeds[{ 0, 1 }] = 4000;
    PawnIoDellFan fans = service();
    EXPECT_EQ(await(fans.readSpeeds()), rpm({ 2000 }));
    fans.reset();
    EXPECT_EQ(fake.calls.back(), "close");
    EXPECT_EQ(fans.status(), DellFanStatus::ok);

    oneSlowFan(80);
    EXPECT_EQ(await(fans.readSpeeds()), rpm({ 2400 }));
    EXPECT_EQ(fake.callsStartingWith("open").size(), 2u);
}

TEST_F(DellFanTest, AResetWhileTheIdentityIsAskedVoidsThatOpen)
{
    oneSlowFan(100);
    int slowProbes = 0;
    PawnIoDellFan fans([this] { return library; }, modules.pathOf(QStringLiteral("DellSMM.bin")),
        [&slowProbes]() -> QCoro::Task<std::optional<MachineIdentity>> {
            ++slowProbes;
            co_await QCoro::sleepFor(50ms);
            co_return MachineIdentity { QStringLiteral("Dell Inc."), QStringLiteral("Latitude 7490") };
        });

    QCoro::Task<Speeds> first = fans.readSpeeds();
    EXPECT_EQ(await(fans.readSpeeds()), std::nullopt) << "a read during the open does not open a second time";
    fans.reset();
    EXPECT_EQ(await(std::move(first)), std::nullopt);
    EXPECT_TRUE(fake.calls.empty()) << "the driver was not opened after the reset";
    EXPECT_EQ(fans.status(), DellFanStatus::ok);

    EXPECT_EQ(await(fans.readSpeeds()), rpm({ 3000 }));
    EXPECT_EQ(slowProbes, 2);
}

class MachineIdentityTest : public testing::SimulatedHostTest { };

TEST_F(MachineIdentityTest, ComesFromTheComputerSystemClass)
{
    PowerShellDaemon daemon(host());
    SystemQueryService service(daemon);
    const QString path = QStringLiteral("cim/root/cimv2/Win32_ComputerSystem");
    writeProfileFile(path + QStringLiteral(".json"),
        R"([{"Manufacturer": "Dell Inc.", "Model": " Latitude 5490 ", "Name": "X"}, {"Manufacturer": "Other"}])");
    EXPECT_EQ(await(probeMachineIdentity(service)),
        (MachineIdentity { QStringLiteral("Dell Inc."), QStringLiteral("Latitude 5490") }));
    writeProfileFile(path + QStringLiteral(".json"), R"({"Manufacturer": null, "Model": 5490})");
    EXPECT_EQ(await(probeMachineIdentity(service)), (MachineIdentity { QString(), QStringLiteral("5490") }));
    writeProfileFile(path + QStringLiteral(".json"), "[]");
    EXPECT_EQ(await(probeMachineIdentity(service)), std::nullopt);
    writeProfileFile(path + QStringLiteral(".error"), "Access denied");
    EXPECT_EQ(await(probeMachineIdentity(service)), std::nullopt);
}

TEST(DellFanStatusNames, AreTheValueNames)
{
    EXPECT_EQ(toString(DellFanStatus::unsupportedBios), QStringLiteral("unsupportedBios"));
    EXPECT_EQ(toString(DellFanStatus::notDell), QStringLiteral("notDell"));
    for (std::size_t i = 0; i < kDellFanStatusNames.size(); ++i) {
        EXPECT_EQ(parseDellFanStatus(kDellFanStatusNames[i]), static_cast<DellFanStatus>(i));
    }
    EXPECT_EQ(parseDellFanStatus("NotDell"), std::nullopt);
}

} // namespace
} // namespace brenvik

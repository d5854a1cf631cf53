#include "hwtest/brightness_service.h"
#include "hwtest/fake_shell_test_support.h"
#include "system/powershell_daemon.h"
#include "system/system_test_support.h"
#include "testing/test_support.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;
using testing::await;
using testing::expectedSetBrightness;
using testing::FakeShell;
using testing::kExpectedReadBrightness;

TEST(BrightnessService, ReadsALevelFrom0To100AndNothingElse)
{
    const struct {
        const char* name;
        FakeShell::Reply reply;
        std::optional<int> level;
    } cases[] = {
        { "a level", u"40"_s, 40 },
        { "with the line end PowerShell writes", u" 75\r\n"_s, 75 },
        { "lowest", u"0"_s, 0 },
        { "highest", u"100"_s, 100 },
        { "no WMI brightness", u"-1"_s, std::nullopt },
        { "above 100", u"101"_s, std::nullopt },
        { "text", u"Get-CimInstance : Invalid class"_s, std::nullopt },
        { "not whole", u"40.5"_s, std::nullopt },
        { "empty", QString(), std::nullopt },
        { "a failed command", testing::failedCommand("timed out"), std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeShell shell;
        shell.replies = { c.reply };
        BrightnessService service(shell.runner());
        EXPECT_EQ(await(service.readBrightness()), c.level);
        EXPECT_EQ(shell.sent, QStringList { kExpectedReadBrightness });
    }
}

TEST(BrightnessService, SetsAClampedLevelAndTrustsOnlyAnOk)
{
    const struct {
        const char* name;
        int level;
        const char* sentLevel;
        FakeShell::Reply reply;
        bool result;
    } cases[] = {
        { "a level", 40, "40", u"OK"_s, true },
        { "below 0", -5, "0", u"OK\r\n"_s, true },
        { "above 100", 150, "100", u"OK"_s, true },
        { "no WMI brightness", 100, "100", u"UNSUPPORTED"_s, false },
        { "no answer", 70, "70", QString(), false },
        { "a failed command", 70, "70", testing::failedCommand("Daemon disposed"), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeShell shell;
        shell.replies = { c.reply };
        BrightnessService service(shell.runner());
        EXPECT_EQ(await(service.setBrightness(c.level)), c.result);
        EXPECT_EQ(shell.sent, QStringList { expectedSetBrightness(c.sentLevel) });
    }
}

TEST(BrightnessService, BoostSetsFullBrightnessAlsoWhenNothingWasRead)
{
    const struct {
        const char* name;
        FakeShell::Reply read;
        std::optional<int> before;
    } cases[] = {
        { "a level", u"40"_s, 40 },
        { "no WMI brightness", u"-1"_s, std::nullopt },
        { "a failed read", testing::failedCommand("timed out"), std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeShell shell;
        shell.replies = { c.read, u"OK"_s };
        BrightnessService service(shell.runner());
        EXPECT_EQ(await(service.boostToMax()), c.before);
        EXPECT_EQ(shell.sent, (QStringList { kExpectedReadBrightness, expectedSetBrightness("100") }));
    }
}

TEST(BrightnessService, RestoreLeftAtOnceStillFollowsTheBoost)
{
    FakeShell shell;
    shell.replies = { u"40"_s, u"OK"_s, u"OK"_s };
    BrightnessService service(shell.runner());
    // The page is left before the boost has even read the level.
    QCoro::Task<std::optional<int>> boost = service.boostToMax();
    await(service.restore(std::move(boost)));
    EXPECT_EQ(shell.sent, (QStringList { kExpectedReadBrightness, expectedSetBrightness("100"), expectedSetBrightness("40") }));
}

TEST(BrightnessService, NothingIsRestoredWhenNoLevelWasRead)
{
    FakeShell shell;
    shell.replies = { u"-1"_s, u"UNSUPPORTED"_s };
    BrightnessService service(shell.runner());
    await(service.restore(service.boostToMax()));
    EXPECT_EQ(shell.sent, (QStringList { kExpectedReadBrightness, expectedSetBrightness("100") }));
}

// The machine profiles of the simulated host, through the real PowerShell daemon.
class BrightnessOnTheSimulatedHost : public testing::SimulatedHostTest {
protected:
    void TearDown() override
    {
        if (m_daemon) {
            await(m_daemon->dispose());
        }
        SimulatedHostTest::TearDown();
    }

    BrightnessService& serviceOn(const QString& machine)
    {
        copyProfile(machine);
        m_daemon = std::make_unique<PowerShellDaemon>(host());
        m_service = std::make_unique<BrightnessService>([this](QString command) { return m_daemon->run(command); });
        return *m_service;
    }

    // A panel with WMI brightness: full brightness after the boost, then
    // whatever level was set last.
    void expectPanelRemembers(const QString& machine, int level)
    {
        BrightnessService& service = serviceOn(machine);
        EXPECT_EQ(await(service.boostToMax()), level);
        EXPECT_EQ(await(service.readBrightness()), 100);
        EXPECT_TRUE(await(service.setBrightness(level)));
        EXPECT_EQ(await(service.readBrightness()), level);
        EXPECT_TRUE(await(service.setBrightness(7)));
        EXPECT_EQ(await(service.readBrightness()), 7);
    }

    // No WMI brightness: nothing read, nothing set, though every command reached the machine.
    void expectNoBrightness(const QString& machine)
    {
        BrightnessService& service = serviceOn(machine);
        EXPECT_EQ(await(service.boostToMax()), std::nullopt);
        EXPECT_FALSE(await(service.setBrightness(40)));
        // The whole commands, not the encoding set-up nor the pieces the
        // host tries one by one when it has no answer for the whole.
        std::vector<std::string> asked;
        for (const Json& request : recordedRequests("command")) {
            if (const std::string command = request.value("command", "");
                command.find("Brightness") != std::string::npos && command.find("if (") != std::string::npos) {
                asked.push_back(command);
            }
        }
        EXPECT_EQ(asked,
            (std::vector<std::string> { kExpectedReadBrightness.toStdString(), expectedSetBrightness("100").toStdString(),
                expectedSetBrightness("40").toStdString() }));
    }

    std::unique_ptr<PowerShellDaemon> m_daemon;
    std::unique_ptr<BrightnessService> m_service;
};

TEST_F(BrightnessOnTheSimulatedHost, TheHealthyLaptopReads40AndRemembersTheLevelLastSet)
{
    expectPanelRemembers(u"healthy-laptop"_s, 40);
}

TEST_F(BrightnessOnTheSimulatedHost, TheWornLaptopReadsItsOwnLevelAndRemembersTheLevelLastSet)
{
    expectPanelRemembers(u"worn-laptop"_s, 65);
}

TEST_F(BrightnessOnTheSimulatedHost, TheDesktopHasNoWmiBrightness)
{
    expectNoBrightness(u"desktop-no-battery"_s);
}

// Without the fixtures every command gets the host's "no answer" failure.
TEST_F(BrightnessOnTheSimulatedHost, AProfileWithoutTheFixturesReadsAndSetsNothing)
{
    expectNoBrightness(u"dual-battery-laptop"_s);
}

} // namespace
} // namespace brenvik

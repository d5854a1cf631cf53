#include "hwtest/brightness_service.h"

#include "hwtest/fake_shell_test_support.h"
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

} // namespace
} // namespace brenvik

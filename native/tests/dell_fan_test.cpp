#include "dell_fan.h"
#include "fakes.h"
#include "pawnio_fakes.h"

#include <gtest/gtest.h>

#include <array>

namespace brenvik::native {
namespace {

using testing::FakePawnIo;

const std::array<std::uint8_t, 3> kFanModule { 1, 2, 3 };

TEST(SmmRequest, LaysOutTheCommandAndItsArgumentInSixWords)
{
    const std::optional<SmmQuery> nominal = smmQueryFor(2, 1, 2);
    ASSERT_TRUE(nominal);
    EXPECT_EQ(nominal->command, 0x04A3u);
    EXPECT_EQ(nominal->argument, 0x0201u);

    std::array<std::uint8_t, 80> expected {};
    const std::string name = "ioctl_query_smm";
    std::copy(name.begin(), name.end(), expected.begin());
    expected[32] = 0xA3; // word 0: the command
    expected[33] = 0x04;
    expected[56] = 0x01; // word 3: fan 1, state 2 in bits 8-15
    expected[57] = 0x02;
    EXPECT_EQ(encodeSmmRequest(*nominal), expected);
}

TEST(SmmRequest, KnowsOnlyTheThreeReadQueries)
{
    EXPECT_EQ(smmQueryFor(0, 3, 0)->command, 0x00A3u);
    EXPECT_EQ(smmQueryFor(0, 3, 0)->argument, 3u);
    EXPECT_EQ(smmQueryFor(1, 2, 3)->command, 0x02A3u);
    EXPECT_EQ(smmQueryFor(1, 2, 3)->argument, 2u);
    EXPECT_FALSE(smmQueryFor(3, 0, 0));
    EXPECT_FALSE(smmQueryFor(-1, 0, 0));
}

class DellFanTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        driver.reply = [this](const std::string& function,
                           const std::vector<std::uint64_t>& args) -> std::optional<std::vector<std::uint64_t>> {
            if (function != "ioctl_query_smm" || args.size() != 6) {
                return std::nullopt;
            }
            lastArgs = args;
            if (!firmwareAnswer) {
                return std::nullopt;
            }
            return std::vector<std::uint64_t> { *firmwareAnswer, 0, 0, 0, 0, 0 };
        };
    }

    DriverCode openController() { return fans.open(kFanModule.data(), 3, nullptr); }

    std::pair<DriverCode, std::int32_t> query(std::int32_t kind, std::int32_t fan, std::int32_t state = 0)
    {
        std::int32_t value = -1;
        const DriverCode code = fans.query(kind, fan, state, &value);
        return { code, value };
    }

    FakePawnIo driver;
    std::optional<std::uint64_t> firmwareAnswer = 0x102;
    std::vector<std::uint64_t> lastArgs;
    DellFanController fans { driver.io };
};

TEST_F(DellFanTest, ArgumentsOutsideTheFansAndStatesAreRefusedWithoutWriting)
{
    ASSERT_EQ(openController(), DriverCode::ok);
    const std::array<std::int32_t, 3> cases[] = { { 1, 4, 0 }, { 1, 0, 4 }, { 1, -1, 0 }, { 2, 0, -3 } };
    for (const auto& [kind, fan, state] : cases) {
        SCOPED_TRACE(::testing::Message() << "fan " << fan << " state " << state);
        EXPECT_EQ(query(kind, fan, state), std::make_pair(DriverCode::badArguments, -1));
    }
    EXPECT_EQ(fans.query(0, 0, 0, nullptr), DriverCode::badArguments);
    EXPECT_EQ(query(3, 0), std::make_pair(DriverCode::badArguments, 0)) << "an unknown kind clears the value first";
    EXPECT_TRUE(driver.executedFunctions().empty());
}

TEST_F(DellFanTest, QueryBeforeOpenIsNotOpen)
{
    EXPECT_EQ(query(1, 0), std::make_pair(DriverCode::notOpen, 0));
    EXPECT_TRUE(driver.io.calls.empty());
}

TEST_F(DellFanTest, AnswersAreMaskedByKind)
{
    ASSERT_EQ(openController(), DriverCode::ok);
    firmwareAnswer = 0x102;
    EXPECT_EQ(query(0, 1), std::make_pair(DriverCode::ok, 2));
    EXPECT_EQ(lastArgs, (std::vector<std::uint64_t> { 0x00A3, 0, 0, 1, 0, 0 }));
    firmwareAnswer = 0xFFFF'FFFF'0003'0B54u; // above the low 32 bits and above bit 15: not part of the speed
    EXPECT_EQ(query(1, 0), std::make_pair(DriverCode::ok, 0x0B54));
    firmwareAnswer = 4200;
    EXPECT_EQ(query(2, 1, 2), std::make_pair(DriverCode::ok, 4200));
    EXPECT_EQ(lastArgs, (std::vector<std::uint64_t> { 0x04A3, 0, 0, 0x0201, 0, 0 }));
}

TEST_F(DellFanTest, FirmwareRefusalsAndDriverFailuresAreFailedReads)
{
    ASSERT_EQ(openController(), DriverCode::ok);
    struct Case {
        const char* name;
        std::optional<std::uint64_t> answer;
        std::optional<std::uint32_t> bytesReturned;
    };
    const Case cases[] = {
        { "low 16 bits all ones", 0x1FFFF, std::nullopt },
        { "the command echoed back", 0x02A3, std::nullopt },
        { "the driver call failed", std::nullopt, std::nullopt },
        { "fewer than 8 bytes came back", 1500, 4 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        firmwareAnswer = c.answer;
        driver.bytesReturned = c.bytesReturned;
        EXPECT_EQ(query(1, 0), std::make_pair(DriverCode::readFailed, 0));
    }
}

TEST_F(DellFanTest, OpenFailuresGiveTheirCodes)
{
    struct Case {
        const char* name;
        std::uint32_t openError;
        std::uint32_t loadError;
        DriverCode code;
    };
    const Case cases[] = {
        { "driver missing", 2, 0, DriverCode::driverMissing },
        { "access denied", 5, 0, DriverCode::accessDenied },
        { "firmware without the interface", 0, 50, DriverCode::unsupported },
        { "module refused", 0, 1, DriverCode::moduleRejected },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePawnIo failing(c.openError);
        failing.loadError = c.loadError;
        DellFanController controller(failing.io);
        std::int32_t lastError = -1;
        EXPECT_EQ(controller.open(kFanModule.data(), 3, &lastError), c.code);
        EXPECT_EQ(lastError, static_cast<std::int32_t>(c.openError != 0 ? c.openError : c.loadError));
        EXPECT_EQ(failing.io.openHandles(), 0u);
    }
}

TEST_F(DellFanTest, OpenChecksArgumentsOnlyWhileClosed)
{
    std::int32_t lastError = -1;
    EXPECT_EQ(fans.open(nullptr, 3, &lastError), DriverCode::badArguments);
    EXPECT_EQ(fans.open(kFanModule.data(), -1, &lastError), DriverCode::badArguments);
    EXPECT_EQ(lastError, 0);
    EXPECT_TRUE(driver.io.opens.empty());
    ASSERT_EQ(openController(), DriverCode::ok);
    EXPECT_EQ(fans.open(nullptr, 0, nullptr), DriverCode::ok);
    EXPECT_EQ(driver.loadedModules.size(), 1u);
    fans.close();
    fans.close();
    EXPECT_EQ(driver.io.closed.size(), 1u);
    EXPECT_EQ(query(0, 0).first, DriverCode::notOpen);
}

} // namespace
} // namespace brenvik::native

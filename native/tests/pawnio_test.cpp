#include "fakes.h"
#include "pawnio.h"

#include <gtest/gtest.h>

namespace brenvik::native {
namespace {

TEST(PawnIoRequest, NamesTheFunctionInThirtyTwoBytesThenLittleEndianArguments)
{
    const auto block = pawnio::encodeRequest<2>("ioctl_x", { 0x0102030405060708u, 0xFFu });
    ASSERT_EQ(block.size(), 48u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data())), "ioctl_x");
    EXPECT_TRUE(std::all_of(block.begin() + 7, block.begin() + 32, [](std::uint8_t b) { return b == 0; }));
    const std::uint8_t first[] = { 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01 };
    EXPECT_TRUE(std::equal(std::begin(first), std::end(first), block.begin() + 32));
    EXPECT_EQ(testing::readLe64(block.data() + 40), 0xFFu);
}

TEST(PawnIoRequest, ANameThatFillsTheFieldStillEndsInAZero)
{
    const auto block = pawnio::encodeRequest<1>("a_function_name_of_thirty_two_ch", { 1 });
    EXPECT_EQ(block[31], 0);
    EXPECT_EQ(block[32], 1);
}

TEST(PawnIoExecute, NeedsTheCallToWorkAndAtLeastOneWordBack)
{
    testing::FakeDeviceIo io;
    std::uint32_t returned = 8;
    bool works = true;
    io.answer = [&](const testing::ControlCall&, void* output) {
        static_cast<std::uint64_t*>(output)[0] = 42;
        return DeviceControlResult { works, returned, works ? 0u : 1u };
    };
    const auto request = pawnio::encodeRequest<1>("ioctl_read_msr", { 0x1A2 });
    std::array<std::uint64_t, 2> reply { 7, 7 };

    EXPECT_TRUE(pawnio::execute(io, 100, request, reply));
    EXPECT_EQ(reply[0], 42u);
    EXPECT_EQ(reply[1], 0u) << "the reply is zeroed before the call";
    EXPECT_EQ(io.calls.back().code, 0xA1B22104u);
    EXPECT_EQ(io.calls.back().outputSize, 16u);

    returned = 7;
    EXPECT_FALSE(pawnio::execute(io, 100, request, reply));
    returned = 8;
    works = false;
    EXPECT_FALSE(pawnio::execute(io, 100, request, reply));
}

} // namespace
} // namespace brenvik::native

#include "hwtest/key_usage.h"
#include "hwtest/keyboard_layout.h"
#include "hwtest/keyboard_test_state.h"
#include "testing/test_support.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;

constexpr std::uint32_t usageOf(std::uint32_t id)
{
    return hidUsage(kKeyboardUsagePage, id);
}

constexpr std::uint32_t kA = 0x04;
constexpr std::uint32_t kEscape = 0x29;
constexpr std::uint32_t kLeftShift = 0xE1;
constexpr std::uint32_t kRightShift = 0xE5;
constexpr std::uint32_t kWin = 0xE3;

void press(KeyboardTestState& state, std::uint32_t id)
{
    EXPECT_TRUE(state.handle(usageOf(id), KeyAction::down));
    EXPECT_TRUE(state.handle(usageOf(id), KeyAction::up));
}

const KeyboardKey& keyLabelled(const QString& label, int nth = 0)
{
    for (const auto& row : keyboardLayout()) {
        for (const KeyboardKey& key : row) {
            if (key.label == label && nth-- == 0) {
                return key;
            }
        }
    }
    throw std::out_of_range(label.toStdString());
}

TEST(KeyboardLayout, SeventyNineKeysOfWhichSeventySixCount)
{
    std::vector<std::size_t> rowSizes;
    std::size_t keys = 0;
    for (const auto& row : keyboardLayout()) {
        rowSizes.push_back(row.size());
        keys += row.size();
    }
    EXPECT_EQ(rowSizes, (std::vector<std::size_t> { 15, 14, 14, 13, 13, 10 }));
    EXPECT_EQ(keys, 79u);
    EXPECT_EQ(testableKeyIds().size(), 76u);
    QStringList intercepted;
    for (const KeyboardKey& key : interceptedKeys()) {
        intercepted << key.label;
    }
    EXPECT_EQ(intercepted, (QStringList { u"PrtSc"_s, u"Fn"_s, u"Win"_s }));
    EXPECT_EQ(keyLabelled(u"Fn"_s).usageId, kNoUsageId);
    EXPECT_EQ(keyLabelled(u"Space"_s).width, 6.0);
    EXPECT_EQ(keyLabelled(u"Shift"_s, 0).usageId, kLeftShift);
    EXPECT_EQ(keyLabelled(u"Shift"_s, 1).usageId, kRightShift);
}

TEST(KeyboardTestState, AKeyIsAmberWhileHeldAndGreenOnceReleased)
{
    KeyboardTestState state;
    const KeyboardKey& a = keyLabelled(u"A"_s);
    EXPECT_EQ(state.keysLeft(), 76);
    EXPECT_EQ(state.capState(a), KeyCapState::untested);
    EXPECT_EQ(state.capState(keyLabelled(u"Win"_s)), KeyCapState::intercepted);

    EXPECT_TRUE(state.handle(usageOf(kA), KeyAction::down));
    EXPECT_EQ(state.capState(a), KeyCapState::held);
    EXPECT_EQ(state.keysLeft(), 75);
    EXPECT_TRUE(state.handle(usageOf(kA), KeyAction::repeat));
    EXPECT_TRUE(state.handle(usageOf(kA), KeyAction::up));
    EXPECT_EQ(state.capState(a), KeyCapState::tested);
    EXPECT_EQ(state.keysLeft(), 75);

    // Each Shift on its own.
    press(state, kLeftShift);
    EXPECT_EQ(state.capState(keyLabelled(u"Shift"_s, 0)), KeyCapState::tested);
    EXPECT_EQ(state.capState(keyLabelled(u"Shift"_s, 1)), KeyCapState::untested);
}

TEST(KeyboardTestState, KeysOutsideTheCountChangeNothing)
{
    const struct {
        const char* name;
        std::optional<std::uint32_t> usage;
        bool kept;
    } cases[] = {
        { "Home", usageOf(0x4A), true },
        { "keypad 5", usageOf(0x5D), true },
        { "Insert", usageOf(0x49), true },
        { "Win that gets through", usageOf(kWin), true },
        { "volume up, consumer page", hidUsage(kConsumerUsagePage, 0xE9), false },
        { "no usage", std::nullopt, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeyboardTestState state;
        EXPECT_EQ(state.handle(c.usage, KeyAction::down), c.kept);
        EXPECT_EQ(state.handle(c.usage, KeyAction::up), c.kept);
        EXPECT_EQ(state.keysLeft(), 76);
    }
    KeyboardTestState state;
    press(state, kWin);
    EXPECT_EQ(state.capState(keyLabelled(u"Win"_s)), KeyCapState::intercepted);
}

TEST(KeyboardTestState, TheFirstEscapeIsTestedTheNextOneLeaves)
{
    KeyboardTestState state;
    EXPECT_FALSE(state.escapeTested());
    EXPECT_TRUE(state.handle(usageOf(kEscape), KeyAction::down));
    EXPECT_EQ(state.capState(keyLabelled(u"Esc"_s)), KeyCapState::held);
    EXPECT_TRUE(state.handle(usageOf(kEscape), KeyAction::up));
    EXPECT_EQ(state.capState(keyLabelled(u"Esc"_s)), KeyCapState::tested);
    EXPECT_TRUE(state.escapeTested());
    EXPECT_FALSE(state.handle(usageOf(kEscape), KeyAction::down));

    // Held on its first press until it repeats: the repeat leaves.
    KeyboardTestState held;
    EXPECT_TRUE(held.handle(usageOf(kEscape), KeyAction::down));
    EXPECT_FALSE(held.handle(usageOf(kEscape), KeyAction::repeat));
}

TEST(KeyboardTestState, EveryTestableKeyPressedLeavesNone)
{
    KeyboardTestState state;
    for (const std::uint32_t id : testableKeyIds()) {
        press(state, id);
    }
    EXPECT_EQ(state.keysLeft(), 0);
    EXPECT_TRUE(state.held().empty());
}

} // namespace
} // namespace brenvik

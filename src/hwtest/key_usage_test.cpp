#include "hwtest/key_usage.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

// Pairs read off the published tables: usage ids from the USB HID Usage Tables
// (keyboard page 0x07, consumer page 0x0C), Windows codes from Microsoft's
// scan-code table as key messages carry them (E0 keys with 0x100), X11 codes
// as xev shows them on a Linux evdev keyboard.
struct KeyCase {
    const char* key;
    std::uint32_t windows;
    std::uint32_t x11;
    std::uint32_t usage;
};

constexpr std::uint32_t keyboardUsage(std::uint32_t id)
{
    return 0x00070000 | id;
}

const KeyCase kKeys[] = {
    { "A", 0x1E, 38, keyboardUsage(0x04) },
    { "Z", 0x2C, 52, keyboardUsage(0x1D) },
    { "Q", 0x10, 24, keyboardUsage(0x14) },
    { "M", 0x32, 58, keyboardUsage(0x10) },
    { "1", 0x02, 10, keyboardUsage(0x1E) },
    { "0", 0x0B, 19, keyboardUsage(0x27) },
    { "Escape", 0x01, 9, keyboardUsage(0x29) },
    { "Backspace", 0x0E, 22, keyboardUsage(0x2A) },
    { "Space", 0x39, 65, keyboardUsage(0x2C) },
    { "Grave", 0x29, 49, keyboardUsage(0x35) },
    { "F1", 0x3B, 67, keyboardUsage(0x3A) },
    { "F10", 0x44, 76, keyboardUsage(0x43) },
    { "F12", 0x58, 96, keyboardUsage(0x45) },
    { "Left Shift", 0x2A, 50, keyboardUsage(0xE1) },
    { "Right Shift", 0x36, 62, keyboardUsage(0xE5) },
    { "Left Ctrl", 0x1D, 37, keyboardUsage(0xE0) },
    { "Right Ctrl", 0x11D, 105, keyboardUsage(0xE4) },
    { "Left Alt", 0x38, 64, keyboardUsage(0xE2) },
    { "AltGr", 0x138, 108, keyboardUsage(0xE6) },
    { "Left Win", 0x15B, 133, keyboardUsage(0xE3) },
    { "Up", 0x148, 111, keyboardUsage(0x52) },
    { "Down", 0x150, 116, keyboardUsage(0x51) },
    { "Left", 0x14B, 113, keyboardUsage(0x50) },
    { "Right", 0x14D, 114, keyboardUsage(0x4F) },
    { "Delete", 0x153, 119, keyboardUsage(0x4C) },
    { "Home", 0x147, 110, keyboardUsage(0x4A) },
    { "Print Screen", 0x137, 107, keyboardUsage(0x46) },
    { "Num Lock", 0x145, 77, keyboardUsage(0x53) },
    { "Pause", 0x45, 127, keyboardUsage(0x48) },
    { "Keypad 1", 0x4F, 87, keyboardUsage(0x59) },
    { "Keypad Enter", 0x11C, 104, keyboardUsage(0x58) },
    { "Main Enter", 0x1C, 36, keyboardUsage(0x28) },
    { "Volume Up", 0x130, 123, 0x000C00E9 },
    { "Mute", 0x120, 121, 0x000C00E2 },
};

TEST(KeyUsage, NativeCodesOfBothSystemsGiveTheKeysUsage)
{
    for (const KeyCase& c : kKeys) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(hidUsageOfNativeKey(NativeKeyCodes::windows, c.windows), c.usage);
        EXPECT_EQ(hidUsageOfNativeKey(NativeKeyCodes::x11, c.x11), c.usage);
    }
}

TEST(KeyUsage, CodesOfNoKeyGiveNone)
{
    for (const std::uint32_t code : { 0x00u, 0x55u, 0x11Eu, 0x1FFu, 0x7FFFu }) {
        EXPECT_EQ(hidUsageOfNativeKey(NativeKeyCodes::windows, code), std::nullopt) << std::hex << code;
    }
    for (const std::uint32_t code : { 0u, 7u, 8u, 92u, 255u, 0xFFFFFFFFu }) {
        EXPECT_EQ(hidUsageOfNativeKey(NativeKeyCodes::x11, code), std::nullopt) << code;
    }
}

} // namespace
} // namespace brenvik

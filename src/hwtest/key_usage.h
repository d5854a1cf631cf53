#pragma once

#include <cstdint>
#include <optional>

namespace brenvik {

// A physical key as a USB HID usage: the usage page in the upper 16 bits, the
// usage id in the lower 16. Keys are told apart by where they sit, so the
// keyboard language Windows has chosen does not matter.
constexpr std::uint32_t hidUsage(std::uint32_t page, std::uint32_t id)
{
    return page << 16 | id;
}

inline constexpr std::uint32_t kKeyboardUsagePage = 0x07;
inline constexpr std::uint32_t kConsumerUsagePage = 0x0C;

// The two ways the windowing system numbers a key event's physical key.
enum class NativeKeyCodes {
    // Windows: the set-1 scan code, with 0x100 for the extended (E0) keys, as
    // the key message's bits 16 to 24 give it.
    windows,
    // X11 and Wayland: the evdev code of the Linux kernel plus 8.
    x11,
};

// The usage of a key event's native code, or none for a code no key has.
std::optional<std::uint32_t> hidUsageOfNativeKey(NativeKeyCodes codes, std::uint32_t nativeCode);

} // namespace brenvik

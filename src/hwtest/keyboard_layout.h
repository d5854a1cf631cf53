#pragma once

#include <QString>

#include <cstdint>
#include <set>
#include <vector>

namespace brenvik {

// The marker of a key that has no usage id of its own (Fn never reaches the program).
inline constexpr std::uint32_t kNoUsageId = 0xFFFFFFFF;

// One key of the drawn keyboard, by its usage id on the keyboard page.
struct KeyboardKey {
    QString label;
    std::uint32_t usageId = kNoUsageId;
    // In key units: 1.0 is a letter key.
    double width = 1.0;
    // Windows may keep the key to itself, so it is drawn apart and not counted.
    bool intercepted = false;

    bool operator==(const KeyboardKey&) const = default;
};

// A laptop keyboard of six rows, 79 keys, top to bottom and left to right.
const std::vector<std::vector<KeyboardKey>>& keyboardLayout();

// The usage ids of the keys that count: all but the intercepted ones and Fn.
const std::set<std::uint32_t>& testableKeyIds();

// PrtSc, Fn and Win, in layout order.
const std::vector<KeyboardKey>& interceptedKeys();

} // namespace brenvik

#pragma once

#include "hwtest/keyboard_layout.h"

#include <cstdint>
#include <optional>
#include <set>

namespace brenvik {

enum class KeyAction { down, repeat, up };

// How a key cap is drawn, by the first rule that applies.
enum class KeyCapState { intercepted, held, tested, untested };

// Which keys of the keyboard test are down now and which were pressed since
// the page opened.
class KeyboardTestState {
public:
    // Takes one key event by its HID usage (page and id). Answers whether the
    // page keeps it: an event it lets go reaches the frame, where Escape
    // leaves the test. Escape is tested by its first press; the next press,
    // or the first held until it repeats, is let go.
    bool handle(std::optional<std::uint32_t> usage, KeyAction action);

    // Testable keys not pressed yet.
    int keysLeft() const;
    bool escapeTested() const;
    KeyCapState capState(const KeyboardKey& key) const;

    const std::set<std::uint32_t>& held() const { return m_held; }
    const std::set<std::uint32_t>& tested() const { return m_tested; }

private:
    std::set<std::uint32_t> m_held;
    std::set<std::uint32_t> m_tested;
};

} // namespace brenvik

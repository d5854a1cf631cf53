#include "hwtest/keyboard_test_state.h"

#include "hwtest/key_usage.h"

#include <algorithm>

namespace brenvik {

namespace {

constexpr std::uint32_t kEscapeId = 41;

} // namespace

bool KeyboardTestState::handle(std::optional<std::uint32_t> usage, KeyAction action)
{
    if (!usage || *usage >> 16 != kKeyboardUsagePage) {
        return false;
    }
    const std::uint32_t id = *usage & 0xFFFF;
    if (id == kEscapeId && action != KeyAction::up && m_tested.contains(kEscapeId)) {
        return false;
    }
    if (action == KeyAction::down) {
        m_held.insert(id);
        m_tested.insert(id);
    } else if (action == KeyAction::up) {
        m_held.erase(id);
    }
    return true;
}

int KeyboardTestState::keysLeft() const
{
    const std::set<std::uint32_t>& testable = testableKeyIds();
    return static_cast<int>(
        std::count_if(testable.begin(), testable.end(), [this](std::uint32_t id) { return !m_tested.contains(id); }));
}

bool KeyboardTestState::escapeTested() const
{
    return m_tested.contains(kEscapeId);
}

KeyCapState KeyboardTestState::capState(const KeyboardKey& key) const
{
    if (key.intercepted) {
        return KeyCapState::intercepted;
    }
    if (m_held.contains(key.usageId)) {
        return KeyCapState::held;
    }
    if (m_tested.contains(key.usageId)) {
        return KeyCapState::tested;
    }
    return KeyCapState::untested;
}

} // namespace brenvik

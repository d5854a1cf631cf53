#include "hwtest/keyboard_layout.h"

namespace brenvik {

namespace {

KeyboardKey keyOf(const char* label, std::uint32_t usageId, double width = 1.0, bool intercepted = false)
{
    return KeyboardKey { QString::fromUtf8(label), usageId, width, intercepted };
}

// Letter-sized keys from their labels and usage ids, added to the row.
void addRun(std::vector<KeyboardKey>& row, std::initializer_list<std::pair<const char*, std::uint32_t>> keys)
{
    for (const auto& [label, id] : keys) {
        row.push_back(keyOf(label, id));
    }
}

} // namespace

const std::vector<std::vector<KeyboardKey>>& keyboardLayout()
{
    static const std::vector<std::vector<KeyboardKey>> layout = [] {
        std::vector<std::vector<KeyboardKey>> rows(6);
        addRun(rows[0],
            { { "Esc", 41 }, { "F1", 58 }, { "F2", 59 }, { "F3", 60 }, { "F4", 61 }, { "F5", 62 }, { "F6", 63 }, { "F7", 64 },
                { "F8", 65 }, { "F9", 66 }, { "F10", 67 }, { "F11", 68 }, { "F12", 69 } });
        rows[0].push_back(keyOf("PrtSc", 70, 1.0, true));
        rows[0].push_back(keyOf("Del", 76));

        addRun(rows[1],
            { { "`", 53 }, { "1", 30 }, { "2", 31 }, { "3", 32 }, { "4", 33 }, { "5", 34 }, { "6", 35 }, { "7", 36 }, { "8", 37 },
                { "9", 38 }, { "0", 39 }, { "-", 45 }, { "=", 46 } });
        rows[1].push_back(keyOf("⌫", 42, 2.0));

        rows[2].push_back(keyOf("Tab", 43, 1.5));
        addRun(rows[2],
            { { "Q", 20 }, { "W", 26 }, { "E", 8 }, { "R", 21 }, { "T", 23 }, { "Y", 28 }, { "U", 24 }, { "I", 12 }, { "O", 18 },
                { "P", 19 }, { "[", 47 }, { "]", 48 } });
        rows[2].push_back(keyOf("\\", 49, 1.5));

        rows[3].push_back(keyOf("Caps", 57, 1.75));
        addRun(rows[3],
            { { "A", 4 }, { "S", 22 }, { "D", 7 }, { "F", 9 }, { "G", 10 }, { "H", 11 }, { "J", 13 }, { "K", 14 }, { "L", 15 },
                { ";", 51 }, { "'", 52 } });
        rows[3].push_back(keyOf("Enter", 40, 2.25));

        rows[4].push_back(keyOf("Shift", 225, 2.25));
        addRun(rows[4],
            { { "Z", 29 }, { "X", 27 }, { "C", 6 }, { "V", 25 }, { "B", 5 }, { "N", 17 }, { "M", 16 }, { ",", 54 }, { ".", 55 },
                { "/", 56 } });
        rows[4].push_back(keyOf("Shift", 229, 1.75));
        rows[4].push_back(keyOf("↑", 82));

        rows[5] = { keyOf("Ctrl", 224, 1.25), keyOf("Fn", kNoUsageId, 1.0, true), keyOf("Win", 227, 1.25, true),
            keyOf("Alt", 226, 1.25), keyOf("Space", 44, 6.0), keyOf("AltGr", 230, 1.25), keyOf("Ctrl", 228, 1.25), keyOf("←", 80),
            keyOf("↓", 81), keyOf("→", 79) };
        return rows;
    }();
    return layout;
}

const std::set<std::uint32_t>& testableKeyIds()
{
    static const std::set<std::uint32_t> ids = [] {
        std::set<std::uint32_t> testable;
        for (const auto& row : keyboardLayout()) {
            for (const KeyboardKey& key : row) {
                if (!key.intercepted && key.usageId != kNoUsageId) {
                    testable.insert(key.usageId);
                }
            }
        }
        return testable;
    }();
    return ids;
}

const std::vector<KeyboardKey>& interceptedKeys()
{
    static const std::vector<KeyboardKey> keys = [] {
        std::vector<KeyboardKey> intercepted;
        for (const auto& row : keyboardLayout()) {
            for (const KeyboardKey& key : row) {
                if (key.intercepted) {
                    intercepted.push_back(key);
                }
            }
        }
        return intercepted;
    }();
    return keys;
}

} // namespace brenvik

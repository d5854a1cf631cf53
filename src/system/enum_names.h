#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace brenvik {

// The name of an enumeration value from its table of value names, in
// declaration order.
template <typename E, std::size_t N> QString enumValueName(const std::array<std::string_view, N>& names, E value)
{
    const std::string_view name = names[static_cast<std::size_t>(value)];
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// The value a name stands for; none for a name not in the table (names
// compare exactly).
template <typename E, std::size_t N>
std::optional<E> parseEnumValueName(const std::array<std::string_view, N>& names, std::string_view name)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == name) {
            return static_cast<E>(i);
        }
    }
    return std::nullopt;
}

} // namespace brenvik

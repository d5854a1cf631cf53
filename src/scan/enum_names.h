#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace brenvik {

// Enumerations whose value names are stored or shown as codes keep one table of
// names in declaration order; these two turn a value into its name and back.
template <typename E, std::size_t N> QString enumName(const std::array<std::string_view, N>& names, E value)
{
    const auto index = static_cast<std::size_t>(value);
    return index < N ? QString::fromLatin1(names[index].data(), static_cast<qsizetype>(names[index].size())) : QString();
}

template <typename E, std::size_t N> std::optional<E> enumFromName(const std::array<std::string_view, N>& names, QStringView text)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (text == QLatin1String(names[i].data(), static_cast<qsizetype>(names[i].size()))) {
            return static_cast<E>(i);
        }
    }
    return std::nullopt;
}

} // namespace brenvik

#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace brenvik {

enum class PluralCategory { zero, one, two, few, many, other };

// The CLDR cardinal category of a non-negative whole count.
PluralCategory arabicPluralCategory(std::int64_t count);
PluralCategory englishPluralCategory(std::int64_t count);

// The forms one counted message carries in one language; "%1" in a form stands
// for the count. `other` is always present.
struct PluralForms {
    std::optional<QString> zero = std::nullopt;
    std::optional<QString> one = std::nullopt;
    std::optional<QString> two = std::nullopt;
    std::optional<QString> few = std::nullopt;
    std::optional<QString> many = std::nullopt;
    QString other;
};

// Picks a form: exact matches of 0, 1 and 2 first, then the language's
// category, then the fallbacks (two → few → other; any other missing form → other).
const QString& selectPluralForm(bool arabic, std::int64_t count, const PluralForms& forms);

// The chosen form with the count written in ASCII digits without grouping.
QString pluralText(bool arabic, std::int64_t count, const PluralForms& forms);

} // namespace brenvik

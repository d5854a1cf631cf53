#pragma once

#include <QString>

#include <optional>

namespace brenvik {

// "ar" or "en" when the text names one of the supported languages (its first
// "-" or "_" separated piece, trimmed and lower-cased), else none.
std::optional<QString> localeFromCode(const std::optional<QString>& text);

// The supported language a code names, "ar" when it names none.
QString supportedLocaleFor(const QString& code);

} // namespace brenvik

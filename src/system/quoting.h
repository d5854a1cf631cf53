#pragma once

#include <QString>

namespace brenvik {

// Makes any text safe inside a PowerShell single-quoted literal: PowerShell
// treats the apostrophe and the four typographic single quotes (U+2018 to
// U+201B) alike, so each is doubled.
QString quotePsLiteral(const QString& text);

// Quotes one argument so that the Windows command-line splitter gives it back
// unchanged.
QString quoteWindowsArgument(const QString& text);

} // namespace brenvik

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace simhost {

// PowerShell takes the apostrophe and the four typographic single quotes
// (U+2018 to U+201B) alike as single quotes.
// Returns the UTF-8 length of the single quote at `pos`, or 0.
std::size_t singleQuoteAt(std::string_view text, std::size_t pos);

// Reads a single-quoted literal starting at `pos` (on its opening quote): two
// quotes in a row stand for the second one. Returns its value and moves `pos`
// past the closing quote; none when the text there is no complete literal.
std::optional<std::string> readSingleQuoted(std::string_view text, std::size_t& pos);

// A statement made only of one single-quoted literal: its value.
std::optional<std::string> wholeLiteral(std::string_view statement);

// Splits PowerShell text into statements at top-level ";" and line breaks
// (outside quotes, braces, brackets and parentheses). Empty ones are dropped.
std::vector<std::string> splitStatements(std::string_view text);

// The position of the brace that closes the one at `open`; npos when unbalanced.
std::size_t matchingBrace(std::string_view text, std::size_t open);

std::string_view trim(std::string_view text);
std::string toLower(std::string_view text);

// Text that was read as the ANSI code page (Windows-1252's printable range is
// Latin-1 here), converted to UTF-8: what Windows PowerShell makes of a script
// file without a byte-order mark.
std::string latin1ToUtf8(std::string_view bytes);

// CR LF line ends made LF.
std::string normalizeLineEnds(std::string_view text);

// A script file's bytes as Windows PowerShell reads them (UTF-8 after a
// byte-order mark, else the ANSI code page), with LF line ends.
std::string scriptFileText(std::string_view bytes);

// One parameter line "$Name = 'value'" at `pos`, its value as PowerShell
// reads the literal (which may span lines); moves `pos` past its line break.
std::optional<std::pair<std::string, std::string>> readParameterLine(const std::string& text, std::size_t& pos);

} // namespace simhost

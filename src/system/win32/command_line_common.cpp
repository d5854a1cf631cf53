#include "system/win32/command_line.h"

namespace brenvik::win32 {

std::vector<std::u16string> splitWindowsCommandLine(std::u16string_view arguments)
{
    std::vector<std::u16string> result;
    std::u16string current;
    bool inArgument = false;
    std::size_t backslashes = 0;
    // 0 outside quotes, 1 inside; a run of quotes counts on towards 3, which
    // stands for one literal quote outside quotes.
    int quotes = 0;
    std::size_t i = 0;
    while (i < arguments.size()) {
        const char16_t c = arguments[i];
        if ((c == u' ' || c == u'\t') && quotes == 0) {
            if (inArgument) {
                result.push_back(std::move(current));
                current.clear();
                inArgument = false;
            }
            backslashes = 0;
            ++i;
        } else if (c == u'\\') {
            current.push_back(c);
            ++backslashes;
            inArgument = true;
            ++i;
        } else if (c == u'"') {
            inArgument = true;
            // 2n backslashes before a quote give n and the quote toggles;
            // 2n+1 give n and a literal quote.
            current.resize(current.size() - backslashes / 2 - (backslashes % 2));
            if (backslashes % 2 == 0) {
                ++quotes;
            } else {
                current.push_back(u'"');
            }
            backslashes = 0;
            ++i;
            while (i < arguments.size() && arguments[i] == u'"') {
                if (++quotes == 3) {
                    current.push_back(u'"');
                    quotes = 0;
                }
                ++i;
            }
            if (quotes == 2) {
                quotes = 0;
            }
        } else {
            current.push_back(c);
            backslashes = 0;
            inArgument = true;
            ++i;
        }
    }
    if (inArgument) {
        result.push_back(std::move(current));
    }
    return result;
}

} // namespace brenvik::win32

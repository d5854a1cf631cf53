#pragma once

#include <QString>

namespace brenvik {

// `text` in a directional isolate of its own first strong direction, so that
// a Latin name ("7-Zip", "Acme “Player” ’24") keeps its order inside an
// Arabic line and an Arabic name inside an English one. The text layout
// honours the left-to-right and right-to-left isolates, not the first-strong one.
inline QString isolatedText(const QString& text)
{
    return (text.isRightToLeft() ? QChar(0x2067) : QChar(0x2066)) + text + QChar(0x2069);
}

} // namespace brenvik

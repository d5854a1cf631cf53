#include "system/quoting.h"

namespace brenvik {

QString quotePsLiteral(const QString& text)
{
    QString quoted;
    quoted.reserve(text.size() + 8);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        quoted.append(c);
        if (u == u'\'' || (u >= 0x2018 && u <= 0x201B)) {
            quoted.append(c);
        }
    }
    return quoted;
}

QString quoteWindowsArgument(const QString& text)
{
    if (text.isEmpty()) {
        return QStringLiteral("\"\"");
    }
    bool needsQuotes = false;
    for (const QChar c : text) {
        if (c.isSpace() || c == QLatin1Char('"')) {
            needsQuotes = true;
            break;
        }
    }
    if (!needsQuotes) {
        return text;
    }
    QString quoted(QLatin1Char('"'));
    qsizetype backslashes = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\')) {
            ++backslashes;
        } else if (c == QLatin1Char('"')) {
            quoted.append(QString(2 * backslashes + 1, QLatin1Char('\\')));
            quoted.append(c);
            backslashes = 0;
        } else {
            quoted.append(QString(backslashes, QLatin1Char('\\')));
            quoted.append(c);
            backslashes = 0;
        }
    }
    quoted.append(QString(2 * backslashes, QLatin1Char('\\')));
    quoted.append(QLatin1Char('"'));
    return quoted;
}

} // namespace brenvik

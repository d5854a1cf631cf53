#include "base/locale_codes.h"

#include <QRegularExpression>

namespace brenvik {

std::optional<QString> localeFromCode(const std::optional<QString>& text)
{
    if (!text) {
        return std::nullopt;
    }
    static const QRegularExpression separators(QStringLiteral("[-_]"));
    const QString language = text->trimmed().split(separators).first().toLower();
    for (const QString& supported : {QStringLiteral("ar"), QStringLiteral("en")}) {
        if (language == supported) {
            return supported;
        }
    }
    return std::nullopt;
}

QString supportedLocaleFor(const QString& code)
{
    return localeFromCode(code).value_or(QStringLiteral("ar"));
}

} // namespace brenvik

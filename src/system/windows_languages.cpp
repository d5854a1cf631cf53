#include "system/windows_languages.h"

#include "system/win32/registry.h"
#include "system/win32/ui_languages.h"

namespace brenvik {

std::optional<QString> readInstallLanguage()
{
    const std::optional<std::u16string> value = win32::readCurrentUserString(u"Software\\Brenvik", u"InstallLanguage");
    if (!value) {
        return std::nullopt;
    }
    return QString::fromStdU16String(*value);
}

QStringList readPreferredUiLanguages()
{
    QStringList languages;
    for (const std::u16string& language : win32::preferredUiLanguages()) {
        languages.append(QString::fromStdU16String(language));
    }
    return languages;
}

} // namespace brenvik

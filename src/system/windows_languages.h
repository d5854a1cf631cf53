#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace brenvik {

// The language the installer recorded: the plain string value
// "InstallLanguage" under HKEY_CURRENT_USER "Software\Brenvik". None when it
// is missing, empty, of another type, or cannot be read.
std::optional<QString> readInstallLanguage();

// The user's preferred Windows display languages ("ar-SA", "en-US"), in
// Windows' order; empty when they cannot be read.
QStringList readPreferredUiLanguages();

} // namespace brenvik

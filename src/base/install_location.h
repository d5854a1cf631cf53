#pragma once

#include "base/app_container.h"
#include "base/holder.h"

#include <QString>

#include <optional>

namespace brenvik {

// Where the running program lives and whether this copy runs portable (no
// installer beside it), in which case the chosen language also travels in a
// file beside the executable.
struct InstallLocation {
    QString executableFolder;
    bool isPortable = false;

    // "brenvik.lang" in the executable folder.
    QString languageFile() const;

    bool operator==(const InstallLocation&) const = default;
};

// From the full path of the executable; only probes the file system.
InstallLocation readInstallLocation(const QString& executablePath);
// The running program's own location.
InstallLocation readInstallLocation();

// The trimmed text of the portable language file, or none for an installed
// copy, a missing file, invalid UTF-8 or any read error.
std::optional<QString> readPortableLanguageFile(const InstallLocation& location);

// Replaces the portable language file with `code`; nothing for an installed
// copy. A failure (read-only folder, locked file) is swallowed.
void writePortableLanguageFile(const InstallLocation& location, const QString& code);

// Computed on first read and kept for the whole run.
inline const HolderDef<ValueHolder<InstallLocation>> installLocationHolder {
    "installLocation", [](AppContainer&) { return std::make_unique<ValueHolder<InstallLocation>>(readInstallLocation()); }};

} // namespace brenvik

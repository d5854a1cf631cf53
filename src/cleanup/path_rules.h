#pragma once

#include <QString>
#include <QStringList>

// The three path rules every listing, deletion and restore of the cleaner
// passes through. They read path text only (8.3 short names are not
// expanded, "My Documents" is not "documents"); what keeps deletions out of
// other folders through links is the file layer's link handling.
namespace brenvik {

// True when the path must never be touched: a segment is exactly "program
// files", "program files (x86)", "documents", "pictures", "desktop",
// "videos", "music" or "onedrive", or begins with "onedrive - ", or "windows"
// is followed by "system32" or "syswow64", at any depth. Expects the
// normalised lower-case form (windowsPathKey).
bool isProtectedPath(const QString& normalizedLowerPath);

// True when a segment of the path as written (either separator) begins with
// "brenvik_" in any letter case: the program's own files, such as the
// PowerShell staging folders "brenvik_ps_*" in Temp.
bool isOwnAppPath(const QString& path);

// True when the path may be listed or cleaned under the roots: not
// protected, not the program's own, and equal to a non-empty root or below
// it (compared in normalised lower-case form).
bool isPathAllowed(const QString& path, const QStringList& roots);

} // namespace brenvik

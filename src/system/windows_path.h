#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace brenvik {

// Windows path text as the rules of the cleanup, uninstall, rescue and USB
// tools read it, on every platform: "\" and "/" both separate, the root is
// "C:\" (a drive), "C:" (a drive's current folder), "\\server\share\" or "\".
// Pure text work: nothing here touches the file system, and names are
// compared as written (QString::toLower where a rule asks for lower case).

// Collapses "." and ".." segments (".." never climbs above a root), turns "/"
// into "\" and drops doubled and trailing separators; a bare root keeps its
// separator ("C:\"). "" stays "", a relative path that collapses to nothing is ".".
QString normalizeWindowsPath(const QString& path);

// normalizeWindowsPath, lower-cased: the form the path rules compare.
QString windowsPathKey(const QString& path);

// The root (when the path has one) followed by the names, as written: no
// normalising, empty names dropped. "C:\Users\\a/b" → "C:\", "Users", "a", "b".
QStringList splitWindowsPath(const QString& path);

// `base` and the names, one "\" between each; empty names are left out and a
// base that already ends in a separator gets no second one.
QString joinWindowsPath(const QString& base, const QStringList& names);
QString joinWindowsPath(const QString& base, const QString& name);

// Whether `path` is `root` or lies below it (a separator follows the root in
// it), comparing normalised lower-case forms; an empty root holds nothing.
// "C:\Temp2" is not below "C:\Temp".
bool isWindowsPathWithin(const QString& path, const QString& root);

// The names of `path` below `root` ("C:\a\b\c" below "c:/A" → "b", "c"; empty
// when they are the same); none when `path` is not within `root`. Names keep
// the case `path` writes them in.
std::optional<QStringList> windowsPathBelow(const QString& path, const QString& root);

// The folder holding `path` (normalised); none for a root, an empty path or a
// single relative name.
std::optional<QString> windowsParentPath(const QString& path);

// The last name of the normalised path; empty for a root.
QString windowsFileName(const QString& path);

} // namespace brenvik

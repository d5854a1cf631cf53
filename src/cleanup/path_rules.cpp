#include "cleanup/path_rules.h"

#include "system/windows_path.h"

#include <QSet>

namespace brenvik {

bool isProtectedPath(const QString& normalizedLowerPath)
{
    static const QSet<QString> protectedNames { QStringLiteral("program files"), QStringLiteral("program files (x86)"),
        QStringLiteral("documents"), QStringLiteral("pictures"), QStringLiteral("desktop"), QStringLiteral("videos"),
        QStringLiteral("music"), QStringLiteral("onedrive") };
    const QStringList segments = splitWindowsPath(normalizedLowerPath);
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QString& segment = segments[i];
        if (protectedNames.contains(segment) || segment.startsWith(QStringLiteral("onedrive - "))) {
            return true;
        }
        if (segment == QStringLiteral("windows") && i + 1 < segments.size()
            && (segments[i + 1] == QStringLiteral("system32") || segments[i + 1] == QStringLiteral("syswow64"))) {
            return true;
        }
    }
    return false;
}

bool isOwnAppPath(const QString& path)
{
    for (const QString& segment : splitWindowsPath(path)) {
        if (segment.toLower().startsWith(QStringLiteral("brenvik_"))) {
            return true;
        }
    }
    return false;
}

bool isPathAllowed(const QString& path, const QStringList& roots)
{
    const QString key = windowsPathKey(path);
    if (isProtectedPath(key) || isOwnAppPath(path)) {
        return false;
    }
    for (const QString& root : roots) {
        const QString rootKey = windowsPathKey(root);
        if (!rootKey.isEmpty() && (key == rootKey || key.startsWith(rootKey + u'\\'))) {
            return true;
        }
    }
    return false;
}

} // namespace brenvik

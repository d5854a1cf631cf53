#include "system/windows_path.h"

namespace brenvik {

namespace {

bool isSeparator(QChar c)
{
    return c == u'\\' || c == u'/';
}

bool isDriveLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The root of a path with "\" as its only separator, and where the names begin.
struct Root {
    QString text;
    qsizetype end = 0;
};

Root rootOf(const QString& path)
{
    if (path.size() >= 2 && isDriveLetter(path[0]) && path[1] == u':') {
        if (path.size() >= 3 && path[2] == u'\\') {
            return { path.left(3), 3 };
        }
        return { path.left(2), 2 };
    }
    if (path.startsWith(QStringLiteral("\\\\"))) {
        // \\server\share\ : the server and the share belong to the root.
        qsizetype end = 2;
        for (int part = 0; part < 2 && end < path.size(); ++part) {
            const qsizetype next = path.indexOf(u'\\', end);
            end = next < 0 ? path.size() : next + 1;
        }
        QString text = path.left(end);
        if (!text.endsWith(u'\\')) {
            text += u'\\';
        }
        return { text, end };
    }
    if (path.startsWith(u'\\')) {
        return { QStringLiteral("\\"), 1 };
    }
    return {};
}

QString withBackslashes(const QString& path)
{
    QString text = path;
    text.replace(u'/', u'\\');
    return text;
}

} // namespace

QString normalizeWindowsPath(const QString& path)
{
    if (path.isEmpty()) {
        return path;
    }
    const QString text = withBackslashes(path);
    const Root root = rootOf(text);
    QStringList names;
    for (const QStringView name : QStringView(text).mid(root.end).split(u'\\', Qt::SkipEmptyParts)) {
        if (name == u'.') {
            continue;
        }
        if (name == QStringLiteral("..")) {
            if (!names.isEmpty() && names.last() != QStringLiteral("..")) {
                names.removeLast();
            } else if (root.text.isEmpty()) {
                names.append(name.toString());
            }
            continue;
        }
        names.append(name.toString());
    }
    if (root.text.isEmpty() && names.isEmpty()) {
        return QStringLiteral(".");
    }
    return root.text + names.join(u'\\');
}

QString windowsPathKey(const QString& path)
{
    return normalizeWindowsPath(path).toLower();
}

QStringList splitWindowsPath(const QString& path)
{
    const QString text = withBackslashes(path);
    const Root root = rootOf(text);
    QStringList parts;
    if (!root.text.isEmpty()) {
        parts.append(root.text);
    }
    const QString original = path.mid(root.end);
    qsizetype start = 0;
    for (qsizetype i = 0; i <= original.size(); ++i) {
        if (i == original.size() || isSeparator(original[i])) {
            if (i > start) {
                parts.append(original.mid(start, i - start));
            }
            start = i + 1;
        }
    }
    return parts;
}

QString joinWindowsPath(const QString& base, const QStringList& names)
{
    QString joined = base;
    for (const QString& name : names) {
        if (name.isEmpty()) {
            continue;
        }
        if (!joined.isEmpty() && !isSeparator(joined.back())) {
            joined += u'\\';
        }
        joined += name;
    }
    return joined;
}

QString joinWindowsPath(const QString& base, const QString& name)
{
    return joinWindowsPath(base, QStringList { name });
}

bool isWindowsPathWithin(const QString& path, const QString& root)
{
    return windowsPathBelow(path, root).has_value();
}

std::optional<QStringList> windowsPathBelow(const QString& path, const QString& root)
{
    if (root.isEmpty()) {
        return std::nullopt;
    }
    const QStringList rootParts = splitWindowsPath(normalizeWindowsPath(root));
    QStringList parts = splitWindowsPath(normalizeWindowsPath(path));
    if (parts.size() < rootParts.size()) {
        return std::nullopt;
    }
    for (qsizetype i = 0; i < rootParts.size(); ++i) {
        if (parts[i].toLower() != rootParts[i].toLower()) {
            return std::nullopt;
        }
    }
    parts.remove(0, rootParts.size());
    return parts;
}

std::optional<QString> windowsParentPath(const QString& path)
{
    const QString normalized = normalizeWindowsPath(path);
    const Root root = rootOf(normalized);
    if (normalized.size() <= root.end || normalized == u'.') {
        return std::nullopt;
    }
    const qsizetype last = normalized.lastIndexOf(u'\\');
    if (last < root.end) {
        if (root.text.isEmpty()) {
            return std::nullopt;
        }
        return root.text;
    }
    return normalized.left(last);
}

QString windowsFileName(const QString& path)
{
    const QString normalized = normalizeWindowsPath(path);
    const Root root = rootOf(normalized);
    const qsizetype last = normalized.lastIndexOf(u'\\');
    return normalized.mid(std::max(last + 1, root.end));
}

} // namespace brenvik

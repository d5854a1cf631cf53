#include "cleanup/quarantine_names.h"

namespace brenvik {

namespace {

constexpr qsizetype kMangledLength = 140;

} // namespace

QString quarantineRunFolderName(MicroTime time)
{
    QString name = time.toIsoLocalText();
    name.replace(u':', u'-');
    name.replace(u'.', u'-');
    return name;
}

QString mangledQuarantinePath(const QString& path)
{
    QString mangled = path;
    mangled.remove(u':');
    mangled.replace(u'\\', u'_');
    mangled.replace(u'/', u'_');
    if (mangled.size() > kMangledLength) {
        mangled = mangled.right(kMangledLength);
        if (mangled.front().isLowSurrogate()) {
            mangled.remove(0, 1);
        }
    }
    return mangled;
}

QString quarantineStoredName(const QString& path, int position)
{
    return QStringLiteral("%1_").arg(position, 6, 10, QLatin1Char('0')) + mangledQuarantinePath(path);
}

bool isPlainStoredName(const QString& name)
{
    if (name.isEmpty() || name == u'.' || name == QStringLiteral("..") || name.endsWith(u'.') || name.endsWith(u' ')) {
        return false;
    }
    for (const QChar c : name) {
        if (c == u'\\' || c == u'/' || c == u':' || c.unicode() < 0x20) {
            return false;
        }
    }
    // The manifest is written through "manifest.json.tmp".
    const QString manifest = QLatin1String(kManifestFileName);
    for (const QString& own : { manifest, manifest + QStringLiteral(".tmp"), QString(QLatin1String(kAuditFileName)),
             QString(QLatin1String(kJournalFileName)) }) {
        if (name.compare(own, Qt::CaseInsensitive) == 0) {
            return false;
        }
    }
    return true;
}

} // namespace brenvik

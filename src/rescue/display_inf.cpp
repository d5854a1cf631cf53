#include "rescue/display_inf.h"

#include "system/file_layer.h"
#include "system/system_query_service.h"
#include "system/windows_path.h"

#include <QRegularExpression>

#include <algorithm>

namespace brenvik {

namespace {

QString utf16Text(const QByteArray& bytes, qsizetype from, bool littleEndian)
{
    QString text;
    text.reserve((bytes.size() - from) / 2);
    for (qsizetype i = from; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        text.append(QChar(littleEndian ? char16_t(first | (second << 8)) : char16_t((first << 8) | second)));
    }
    return text;
}

bool startsWith(const QByteArray& bytes, std::initializer_list<unsigned char> prefix)
{
    if (bytes.size() < static_cast<qsizetype>(prefix.size())) {
        return false;
    }
    return std::equal(prefix.begin(), prefix.end(), bytes.begin(),
        [](unsigned char wanted, char given) { return wanted == static_cast<unsigned char>(given); });
}

} // namespace

QString decodeInfText(const QByteArray& bytes)
{
    if (startsWith(bytes, { 0xFF, 0xFE })) {
        return utf16Text(bytes, 2, true);
    }
    if (startsWith(bytes, { 0xFE, 0xFF })) {
        return utf16Text(bytes, 2, false);
    }
    if (startsWith(bytes, { 0xEF, 0xBB, 0xBF })) {
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    }
    // Driver INF files are ASCII or UTF-16 without a mark; in UTF-16 text
    // of Latin letters every second byte is zero.
    const qsizetype sampled = std::min<qsizetype>(bytes.size(), 64);
    qsizetype zeros = 0;
    for (qsizetype i = 1; i < sampled; i += 2) {
        zeros += bytes[i] == '\0' ? 1 : 0;
    }
    if (sampled < 8 || 2 * zeros < sampled - 2) {
        return QString::fromLatin1(bytes);
    }
    return utf16Text(bytes, 0, true);
}

bool isDisplayInf(const QString& infText, const QSet<QString>& adapterIds)
{
    static const QRegularExpression classGuid(
        QStringLiteral(R"(^\s*classguid\s*=\s*"?\{4d36e968-e325-11ce-bfc1-08002be10318\})"),
        QRegularExpression::MultilineOption);
    static const QRegularExpression displayClass(
        QStringLiteral(R"(^\s*class\s*=\s*"?display"?\s*(;.*)?$)"), QRegularExpression::MultilineOption);
    const QString text = infText.toLower();
    if (classGuid.match(text).hasMatch() || displayClass.match(text).hasMatch()) {
        return true;
    }
    for (const QString& id : adapterIds) {
        // PCI\VEN_10DE&DEV_1F95 must not match the adapter PCI\VEN_10DE&DEV_1F951.
        const QRegularExpression whole(QRegularExpression::escape(id) + QStringLiteral("(?![0-9a-f])"));
        if (whole.match(text).hasMatch()) {
            return true;
        }
    }
    return false;
}

QCoro::Task<QSet<QString>> presentDisplayDeviceIds(SystemQueryService& service)
{
    static const QRegularExpression adapter(
        QStringLiteral(R"(^(pci\\ven_[0-9a-f]{4}&dev_[0-9a-f]{4}))"), QRegularExpression::CaseInsensitiveOption);
    QSet<QString> ids;
    const QString className = QStringLiteral("Win32_VideoController");
    const QStringList properties { QStringLiteral("PNPDeviceID") };
    try {
        const std::vector<Json> rows = co_await service.queryCim(className, properties);
        for (const Json& row : rows) {
            const Json& id = jsonField(row, "PNPDeviceID");
            if (!id.is_string()) {
                continue;
            }
            const QRegularExpressionMatch match = adapter.match(toQString(id.get<std::string>()));
            if (match.hasMatch()) {
                ids.insert(match.captured(1).toLower());
            }
        }
    } catch (...) {
        co_return QSet<QString> {};
    }
    co_return ids;
}

QStringList filesBelow(FileLayer& files, const QString& folder)
{
    QStringList found;
    std::vector<FolderEntry> entries = files.list(folder);
    // By name, so that the INF files are installed in the same order on every run.
    std::sort(entries.begin(), entries.end(),
        [](const FolderEntry& a, const FolderEntry& b) { return a.name.compare(b.name, Qt::CaseInsensitive) < 0; });
    for (const FolderEntry& entry : entries) {
        const QString path = joinWindowsPath(folder, entry.name);
        if (entry.kind == FileKind::folder) {
            found += filesBelow(files, path);
        } else if (entry.kind == FileKind::file) {
            found.append(path);
        }
    }
    return found;
}

bool containsNvidiaDisplayInf(FileLayer& files, const QString& packageFolder)
{
    try {
        const QString drivers = joinWindowsPath(packageFolder, QStringLiteral("drivers"));
        if (files.status(drivers).kind != FileKind::folder) {
            return false;
        }
        const QStringList found = filesBelow(files, drivers);
        return std::any_of(found.begin(), found.end(), [](const QString& path) {
            const QString name = path.mid(path.lastIndexOf(QLatin1Char('\\')) + 1).toLower();
            return name == QLatin1String("nv_dispi.inf") || name.startsWith(QLatin1String("nv_disp"));
        });
    } catch (...) {
        return false;
    }
}

} // namespace brenvik

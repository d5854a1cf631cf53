#include "rescue/driver_infs.h"

#include "rescue/display_inf.h"
#include "system/file_layer.h"

namespace brenvik {

namespace {

const QLatin1String kSealedInf(".inf.bvx");
const QLatin1String kPlainInf(".inf");

bool folderExists(FileLayer& files, const QString& folder)
{
    try {
        return files.status(folder).kind == FileKind::folder;
    } catch (...) {
        return false;
    }
}

QSet<QString> sealedInfs(const QStringList& paths)
{
    QSet<QString> sealed;
    for (const QString& path : paths) {
        if (path.toLower().endsWith(kSealedInf)) {
            sealed.insert(path.toLower());
        }
    }
    return sealed;
}

QString withoutSealedSuffix(const QString& path)
{
    return path.left(path.size() - 4);
}

} // namespace

void removeFilesQuietly(FileLayer& files, const QStringList& paths)
{
    for (const QString& path : paths) {
        try {
            if (files.status(path).kind == FileKind::file) {
                files.removeFile(path);
            }
        } catch (...) {
            // A copy that cannot go now stays; nothing else depends on it.
        }
    }
}

DriverInfPreparation prepareDriverInfs(
    FileLayer& files, const QString& driversFolder, const QSet<QString>& adapterIds, const PackageSealing& sealing)
{
    DriverInfPreparation prepared;
    if (!folderExists(files, driversFolder)) {
        return prepared;
    }
    try {
        const QStringList listed = filesBelow(files, driversFolder);
        const QSet<QString> sealed = sealedInfs(listed);
        for (const QString& path : listed) {
            const QString lower = path.toLower();
            if (lower.endsWith(kSealedInf)) {
                const QByteArray clear = sealing.open(files.readFile(path));
                if (isDisplayInf(decodeInfText(clear), adapterIds)) {
                    ++prepared.displayCount;
                    continue;
                }
                const QString plain = withoutSealedSuffix(path);
                files.writeFile(plain, clear, WriteMode::replace);
                prepared.cleanup.append(plain);
                ++prepared.installableCount;
            } else if (lower.endsWith(kPlainInf)) {
                const bool twin = sealed.contains(lower + QStringLiteral(".bvx"));
                const QByteArray bytes = files.readFile(path);
                if (!isDisplayInf(decodeInfText(bytes), adapterIds)) {
                    prepared.installableCount += twin ? 0 : 1;
                    continue;
                }
                // A graphics driver must not reach the driver script, which would
                // install it while the program's window is open.
                if (!twin) {
                    files.writeFile(path + QStringLiteral(".bvx"), sealing.seal(bytes), WriteMode::replace);
                    ++prepared.displayCount;
                }
                files.removeFile(path);
            }
        }
    } catch (...) {
        removeFilesQuietly(files, prepared.cleanup);
        throw;
    }
    return prepared;
}

DisplayInfPreparation prepareDisplayInfs(
    FileLayer& files, const QString& driversFolder, const QSet<QString>& adapterIds, const PackageSealing& sealing)
{
    DisplayInfPreparation prepared;
    if (!folderExists(files, driversFolder)) {
        return prepared;
    }
    try {
        const QStringList listed = filesBelow(files, driversFolder);
        const QSet<QString> sealed = sealedInfs(listed);
        for (const QString& path : listed) {
            const QString lower = path.toLower();
            if (lower.endsWith(kSealedInf)) {
                const QByteArray clear = sealing.open(files.readFile(path));
                if (!isDisplayInf(decodeInfText(clear), adapterIds)) {
                    continue;
                }
                const QString plain = withoutSealedSuffix(path);
                files.writeFile(plain, clear, WriteMode::replace);
                prepared.install.append(plain);
                prepared.cleanup.append(plain);
            } else if (lower.endsWith(kPlainInf) && !sealed.contains(lower + QStringLiteral(".bvx"))) {
                if (isDisplayInf(decodeInfText(files.readFile(path)), adapterIds)) {
                    prepared.install.append(path);
                }
            }
        }
    } catch (...) {
        removeFilesQuietly(files, prepared.cleanup);
        throw;
    }
    return prepared;
}

} // namespace brenvik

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

// Hands every file below the folder to `visit` with its lower-cased path and
// whether a sealed twin of it exists; when anything fails, the copies listed
// in `written` so far are deleted and the failure passes on.
template <typename Visit>
void visitInfFiles(FileLayer& files, const QString& folder, const QStringList& written, Visit visit)
{
    try {
        const QStringList listed = filesBelow(files, folder);
        const QSet<QString> sealed = sealedInfs(listed);
        for (const QString& path : listed) {
            const QString lower = path.toLower();
            visit(path, lower, sealed.contains(lower + QStringLiteral(".bvx")));
        }
    } catch (...) {
        removeFilesQuietly(files, written);
        throw;
    }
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
    visitInfFiles(files, driversFolder, prepared.cleanup, [&](const QString& path, const QString& lower, bool twin) {
        if (lower.endsWith(kSealedInf)) {
            const QByteArray clear = sealing.open(files.readFile(path));
            if (isDisplayInf(decodeInfText(clear), adapterIds)) {
                ++prepared.displayCount;
                return;
            }
            const QString plain = withoutSealedSuffix(path);
            files.writeFile(plain, clear, WriteMode::replace);
            prepared.cleanup.append(plain);
            ++prepared.installableCount;
        } else if (lower.endsWith(kPlainInf)) {
            const QByteArray bytes = files.readFile(path);
            if (!isDisplayInf(decodeInfText(bytes), adapterIds)) {
                prepared.installableCount += twin ? 0 : 1;
                return;
            }
            // A graphics driver must not reach the driver script, which would
            // install it while the program's window is open.
            if (!twin) {
                files.writeFile(path + QStringLiteral(".bvx"), sealing.seal(bytes), WriteMode::replace);
                ++prepared.displayCount;
            }
            files.removeFile(path);
        }
    });
    return prepared;
}

DisplayInfPreparation prepareDisplayInfs(
    FileLayer& files, const QString& driversFolder, const QSet<QString>& adapterIds, const PackageSealing& sealing)
{
    DisplayInfPreparation prepared;
    if (!folderExists(files, driversFolder)) {
        return prepared;
    }
    visitInfFiles(files, driversFolder, prepared.cleanup, [&](const QString& path, const QString& lower, bool twin) {
        if (lower.endsWith(kSealedInf)) {
            const QByteArray clear = sealing.open(files.readFile(path));
            if (isDisplayInf(decodeInfText(clear), adapterIds)) {
                const QString plain = withoutSealedSuffix(path);
                files.writeFile(plain, clear, WriteMode::replace);
                prepared.install.append(plain);
                prepared.cleanup.append(plain);
            }
        } else if (lower.endsWith(kPlainInf) && !twin && isDisplayInf(decodeInfText(files.readFile(path)), adapterIds)) {
            prepared.install.append(path);
        }
    });
    return prepared;
}

} // namespace brenvik

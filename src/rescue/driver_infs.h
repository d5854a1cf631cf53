#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace brenvik {

class FileLayer;

// Opening and making sealed files with the package's key: `open` throws for
// a file that does not verify.
struct PackageSealing {
    std::function<QByteArray(const QByteArray& sealed)> open;
    std::function<QByteArray(const QByteArray& plain)> seal;
};

// The drivers folder made ready for the driver script: plain INF files are
// exactly the non-graphics drivers afterwards, graphics drivers stay sealed
// for the final step.
struct DriverInfPreparation {
    int displayCount = 0;
    int installableCount = 0;
    // Plain copies written from sealed files, to be deleted after the run.
    QStringList cleanup;

    bool operator==(const DriverInfPreparation&) const = default;
};

// Opens the sealed non-graphics INF files beside their sealed files, seals
// plain graphics INF files (deleting the plain file) and counts both kinds.
// A missing folder gives nothing. On any failure the plain copies written so
// far are deleted and the failure passes on.
DriverInfPreparation prepareDriverInfs(
    FileLayer& files, const QString& driversFolder, const QSet<QString>& adapterIds, const PackageSealing& sealing);

// The graphics-driver INF files to install in the final step: sealed ones are
// opened beside their sealed files (those copies are also to be deleted
// afterwards), plain ones without a sealed twin are taken as they are. On any
// failure the copies written so far are deleted and the failure passes on.
struct DisplayInfPreparation {
    QStringList install;
    QStringList cleanup;

    bool operator==(const DisplayInfPreparation&) const = default;
};
DisplayInfPreparation prepareDisplayInfs(
    FileLayer& files, const QString& driversFolder, const QSet<QString>& adapterIds, const PackageSealing& sealing);

// Deletes each file that exists; errors are ignored.
void removeFilesQuietly(FileLayer& files, const QStringList& paths);

} // namespace brenvik

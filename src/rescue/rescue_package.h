#pragma once

#include "base/app_localizations.h"
#include "base/json.h"
#include "rescue/rescue_inventory.h"
#include "rescue/rescue_step_result.h"
#include "system/file_layer.h"
#include "system/probe_errors.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

// The rescue package folder: what the backup writes itself (manifest.json,
// keys.txt, README.txt, apps.csv) and what the restore side reads back.
namespace brenvik {

// "Brenvik_Rescue_" + yyyyMMdd_HHmm of `now`.
QString rescuePackageFolderName(const QDateTime& now);

// manifest.json: two-space indent, fixed key order, no final line feed.
QByteArray buildRescueManifest(
    const RescueInventory& inventory, const RescueStepResults& results, bool appsCsvIncluded, const QDateTime& now);
QByteArray buildKeysReport(const RescueInventory& inventory, const QDateTime& now, const AppLocalizations& l);
QByteArray buildReadme(
    const RescueInventory& inventory, const RescueStepResults& results, const QDateTime& now, const AppLocalizations& l);

// apps.csv of the programs snapshot reply ({"apps": [...]} or a bare array).
QByteArray buildAppsCsv(const Json& reply);
// The programs step's count: line feeds in the file minus one, at least 0.
std::int64_t appsCsvCount(const QByteArray& csv);

// Writes manifest.json, keys.txt and README.txt into `packageFolder`, in that
// order, each whole in one operation (replacing an older file); `results`
// are the steps that ran before (without docs). Runs on the thread pool.
QCoro::Task<void> writeRescueDocs(std::shared_ptr<FileLayer> files, QString packageFolder, RescueInventory inventory,
    RescueStepResults results, bool appsCsvIncluded, const AppLocalizations& l = currentAppLocalizations());

// Writes one package file whole, replacing an older one.
void writePackageFile(FileLayer& files, const QString& path, const QByteArray& bytes);

// A package folder that cannot be read: its message is one of the two
// texts of readRescuePackage, and it names the folder.
class RescuePackageError : public FileSystemError {
public:
    RescuePackageError(const std::string& message, QString path)
        : FileSystemError(message)
        , m_path(std::move(path))
    {
    }
    const QString& path() const { return m_path; }

private:
    QString m_path;
};

// What the restore side knows about a package folder.
struct RescuePackageInfo {
    QString path;
    QString machineName;
    std::optional<QDateTime> createdAt;
    std::int64_t wifiFilesReady = 0;
    std::int64_t driverFilesReady = 0;
    std::optional<std::int64_t> expectedWifi;
    std::optional<std::int64_t> expectedDrivers;
    bool manifestCorrupt = false;

    bool operator==(const RescuePackageInfo&) const = default;
};

// Reads a package folder. A missing folder throws RescuePackageError
// "package folder not found", a folder without manifest.json
// RescuePackageError "no manifest.json — not a Brenvik package folder". A manifest that cannot be read marks it corrupt but never
// fails; errors listing "wifi" or "drivers" pass through. Runs on the thread pool.
QCoro::Task<RescuePackageInfo> readRescuePackage(std::shared_ptr<FileLayer> files, QString folder);
RescuePackageInfo readRescuePackageNow(FileLayer& files, const QString& folder);

} // namespace brenvik

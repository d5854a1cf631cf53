#include "rescue/restore_runs.h"

#include "base/app_localizations.h"
#include "rescue/display_inf.h"
#include "system/file_layer.h"
#include "system/probe_errors.h"
#include "system/system_query_service.h"
#include "system/thread_pool_task.h"
#include "system/windows_path.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <limits>

namespace brenvik {

namespace {

int integerPart(const Json& value)
{
    if (!value.is_number()) {
        return 0;
    }
    const double number = value.get<double>();
    if (!std::isfinite(number)) {
        return 0;
    }
    return static_cast<int>(std::clamp(std::trunc(number), 0.0, static_cast<double>(std::numeric_limits<int>::max())));
}

QString unexpectedOutput()
{
    return currentAppLocalizations().restoreUnexpectedOutput();
}

// Fills a fresh temporary "bvwf…\wifi" folder with the profiles in clear;
// returns the "bvwf…" folder.
QString openWifiProfiles(FileLayer& files, const QString& wifiFolder, const PackageSealing& sealing)
{
    QTemporaryDir temporary(QDir(QDir::tempPath()).filePath(QStringLiteral("bvwfXXXXXX")));
    temporary.setAutoRemove(false);
    if (!temporary.isValid()) {
        throw FileSystemError("cannot create a temporary folder: " + temporary.errorString().toStdString());
    }
    const QString root = temporary.path();
    try {
        const QDir target(QDir(root).filePath(QStringLiteral("wifi")));
        if (!QDir().mkpath(target.path())) {
            throw FileSystemError("cannot create " + target.path().toStdString());
        }
        QSet<QString> names;
        const std::vector<FolderEntry> entries = files.list(wifiFolder);
        for (const FolderEntry& entry : entries) {
            names.insert(entry.name.toLower());
        }
        for (const FolderEntry& entry : entries) {
            const QString lower = entry.name.toLower();
            if (entry.kind != FileKind::file) {
                continue;
            }
            QByteArray bytes;
            QString name = entry.name;
            if (lower.endsWith(QLatin1String(".xml.bvx"))) {
                bytes = sealing.open(files.readFile(joinWindowsPath(wifiFolder, entry.name)));
                name.chop(4);
            } else if (lower.endsWith(QLatin1String(".xml")) && !names.contains(lower + QStringLiteral(".bvx"))) {
                bytes = files.readFile(joinWindowsPath(wifiFolder, entry.name));
            } else {
                continue;
            }
            QFile out(target.filePath(name));
            if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
                throw FileSystemError("cannot write " + out.fileName().toStdString());
            }
        }
    } catch (...) {
        QDir(root).removeRecursively();
        throw;
    }
    return root;
}

bool hasSealedEntry(FileLayer& files, const QString& wifiFolder)
{
    try {
        if (files.status(wifiFolder).kind != FileKind::folder) {
            return false;
        }
        const std::vector<FolderEntry> entries = files.list(wifiFolder);
        return std::any_of(entries.begin(), entries.end(),
            [](const FolderEntry& entry) { return entry.name.toLower().endsWith(QLatin1String(".bvx")); });
    } catch (const PathNotFoundError&) {
        return false;
    }
}

} // namespace

WifiRestoreResult parseWifiRestoreReply(const Json& reply, const RescueErrorText& errorText)
{
    if (!reply.is_object()) {
        return { 0, 0, 0, 0, unexpectedOutput() };
    }
    return { integerPart(jsonField(reply, "added")), integerPart(jsonField(reply, "skipped")),
        integerPart(jsonField(reply, "failed")), integerPart(jsonField(reply, "verified")), errorText(reply) };
}

DriverRestoreOutcome parseDriverRestoreReply(const Json& reply, int displayRemaining, const RescueErrorText& errorText)
{
    if (!reply.is_object()) {
        return { displayRemaining, unexpectedOutput(), 0, false };
    }
    return { displayRemaining, errorText(reply), integerPart(jsonField(reply, "infCount")), jsonField(reply, "ok") == Json(true) };
}

QCoro::Task<WifiRestoreResult> runWifiRestore(RestoreContext context, QString packageFolder, ProgressCallback onProgress)
{
    const QString wifiFolder = joinWindowsPath(packageFolder, QStringLiteral("wifi"));
    std::optional<QString> temporary;
    std::exception_ptr failure;
    Json reply;
    try {
        auto open = [files = context.files, wifiFolder, sealing = context.sealing]() -> std::optional<QString> {
            if (!hasSealedEntry(*files, wifiFolder)) {
                return std::nullopt;
            }
            return openWifiProfiles(*files, wifiFolder, sealing);
        };
        temporary = co_await onThreadPool(std::move(open));
        const QString source = temporary ? QDir::toNativeSeparators(*temporary) : packageFolder;
        SystemQueryService* service = context.service;
        const RestoreLimits limits = context.limits;
        auto run = [service, source, limits](QString progressFile) {
            return service->runScript(QString::fromLatin1(kWifiRestoreScript),
                { { QStringLiteral("PackageFolder"), source }, { QStringLiteral("ProgressFile"), progressFile } }, limits.wifi,
                LongCommand { limits.wifiGrace });
        };
        reply = co_await withProgressFile(run, std::move(onProgress));
    } catch (...) {
        failure = std::current_exception();
    }
    if (temporary) {
        // The profiles hold the networks' passwords in clear.
        QDir(*temporary).removeRecursively();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return parseWifiRestoreReply(reply, context.errorText);
}

QCoro::Task<DriverRestoreOutcome> runDriverRestore(RestoreContext context, QString packageFolder, ProgressCallback onProgress)
{
    const QSet<QString> adapters = co_await presentDisplayDeviceIds(*context.service);
    auto prepare = [files = context.files, drivers = joinWindowsPath(packageFolder, QStringLiteral("drivers")), adapters,
                       sealing = context.sealing] { return prepareDriverInfs(*files, drivers, adapters, sealing); };
    const DriverInfPreparation prepared = co_await onThreadPool(std::move(prepare));
    if (prepared.installableCount == 0 && prepared.displayCount > 0) {
        co_return DriverRestoreOutcome { prepared.displayCount, std::nullopt, 0, true };
    }
    SystemQueryService* service = context.service;
    const RestoreLimits limits = context.limits;
    auto run = [service, packageFolder, limits](QString progressFile) {
        return service->runScript(QString::fromLatin1(kDriverRestoreScript),
            { { QStringLiteral("PackageFolder"), packageFolder }, { QStringLiteral("ProgressFile"), progressFile } },
            limits.drivers, LongCommand { limits.driversGrace });
    };
    std::exception_ptr failure;
    Json reply;
    try {
        reply = co_await withProgressFile(run, std::move(onProgress));
    } catch (...) {
        failure = std::current_exception();
    }
    auto cleanUp = [files = context.files, cleanup = prepared.cleanup] { removeFilesQuietly(*files, cleanup); };
    co_await onThreadPool(std::move(cleanUp));
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return parseDriverRestoreReply(reply, prepared.displayCount, context.errorText);
}

} // namespace brenvik

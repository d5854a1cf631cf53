// Moves items into the quarantine of the simulated machine (BRENVIK_SIM_MACHINE,
// BRENVIK_SIM_SANDBOX) the way a cleanup run does, and ends the process hard
// (SIGKILL) at the call where the test injects it:
//
//   quarantine-crash-helper RUN OPERATION PATH-PART AFTER [--other-device] ITEM...
//
// RUN is the run folder's name below the quarantine root; the process dies at
// the OPERATION call (a FileOperation name) on a path containing PATH-PART
// after AFTER such calls passed. --other-device makes every rename of an item
// fail as a move to another volume does.

#include "cleanup/quarantine_audit.h"
#include "cleanup/quarantine_store.h"
#include "system/file_layer_test_support.h"
#include "system/file_tree.h"
#include "system/windows_path.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>

#include <cstdio>
#include <map>

namespace {

using namespace brenvik;

QCoro::Task<void> quarantineItems(const QuarantineStore& store, FileLayer& files, QString runName, QStringList items)
{
    const QString runFolder = joinWindowsPath(store.quarantineRootDirectory(), runName);
    createFolders(files, runFolder);
    std::vector<QuarantineEntry> moved;
    for (int i = 0; i < items.size(); ++i) {
        const FileStatus status = files.status(items[i]);
        const QuarantineEntry entry { QuarantineStore::quarantineStoredName(items[i], i + 1), items[i],
            static_cast<std::int64_t>(status.sizeBytes), status.kind == FileKind::folder, QStringLiteral("userTemp") };
        QString failure;
        try {
            co_await store.quarantineItem(runFolder, entry);
        } catch (const std::exception& error) {
            failure = QString::fromUtf8(error.what());
        }
        if (!failure.isEmpty()) {
            const Json line = auditFailedLine(MicroTime::now(), CleanCategoryId::userTemp, items[i], QStringLiteral("other"), failure);
            co_await store.appendAuditLine(runFolder, line);
            continue;
        }
        const Json line = auditDoneLine(MicroTime::now(), CleanCategoryId::userTemp, items[i], entry.sizeBytes, true);
        co_await store.appendAuditLine(runFolder, line);
        moved.push_back(entry);
    }
    co_await store.writeRunManifest(runFolder, moved);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    if (arguments.size() < 5) {
        std::fputs("usage: quarantine-crash-helper RUN OPERATION PATH-PART AFTER [--other-device] ITEM...\n", stderr);
        return 2;
    }
    const std::map<QString, FileOperation> operations { { QStringLiteral("status"), FileOperation::status },
        { QStringLiteral("list"), FileOperation::list }, { QStringLiteral("createFolder"), FileOperation::createFolder },
        { QStringLiteral("rename"), FileOperation::rename }, { QStringLiteral("copyFile"), FileOperation::copyFile },
        { QStringLiteral("removeFile"), FileOperation::removeFile }, { QStringLiteral("removeFolder"), FileOperation::removeFolder },
        { QStringLiteral("removeLink"), FileOperation::removeLink }, { QStringLiteral("writeFile"), FileOperation::writeFile } };
    const QString runName = arguments.takeFirst();
    const auto operation = operations.find(arguments.takeFirst());
    const QString pathPart = arguments.takeFirst();
    const int after = arguments.takeFirst().toInt();
    const bool otherDevice = arguments.removeAll(QStringLiteral("--other-device")) > 0;
    if (operation == operations.end()) {
        std::fputs("quarantine-crash-helper: unknown operation\n", stderr);
        return 2;
    }

    auto files = std::make_shared<brenvik::testing::FaultyFileLayer>();
    if (otherDevice) {
        for (const QString& item : arguments) {
            brenvik::testing::FileFault device(FileOperation::rename, win32::fileError::notSameDevice, item);
            device.repeat = true;
            files->inject(device);
        }
    }
    brenvik::testing::FileFault crash(operation->second, 0, pathPart);
    crash.after = after;
    crash.kill = true;
    files->inject(crash);
    const QuarantineStore store(QuarantineContext { files, systemWindowsEnvironment(), &MicroTime::now });
    try {
        QCoro::waitFor(quarantineItems(store, *files, runName, arguments));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quarantine-crash-helper: %s\n", error.what());
        return 1;
    }
    return 0;
}

#include "cleanup/quarantine_runs.h"

#include "cleanup/quarantine_journal.h"
#include "cleanup/quarantine_names.h"
#include "system/file_tree.h"
#include "system/windows_path.h"

#include <algorithm>

namespace brenvik {

namespace {

bool storedItemExists(FileLayer& files, const QString& runFolder, const QString& storedName)
{
    try {
        return isPlainStoredName(storedName) && statusIfExists(files, joinWindowsPath(runFolder, storedName)).has_value();
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

std::optional<std::vector<QuarantineEntry>> readRunManifest(FileLayer& files, const QString& runFolder)
{
    try {
        const QString path = joinWindowsPath(runFolder, QLatin1String(kManifestFileName));
        if (!statusIfExists(files, path)) {
            return std::nullopt;
        }
        const Json manifest = Json::parse(files.readFile(path).toStdString(), nullptr, false);
        const Json& entries = jsonField(manifest, "entries");
        if (!manifest.is_object() || !entries.is_array()) {
            return std::nullopt;
        }
        std::vector<QuarantineEntry> read;
        for (const Json& element : entries) {
            if (!element.is_object()) {
                continue;
            }
            if (std::optional<QuarantineEntry> entry = QuarantineEntry::fromJson(element)) {
                read.push_back(std::move(*entry));
            }
        }
        return read;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<std::vector<QuarantineEntry>> rebuildEntriesFromAudit(FileLayer& files, const QString& runFolder)
{
    try {
        const QString path = joinWindowsPath(runFolder, QLatin1String(kAuditFileName));
        if (!statusIfExists(files, path)) {
            return std::nullopt;
        }
        const QByteArray log = files.readFile(path);
        QStringList names;
        for (const FolderEntry& entry : files.list(runFolder)) {
            names.append(entry.name);
        }
        std::vector<QuarantineEntry> entries;
        for (const QByteArray& text : log.split('\n')) {
            if (text.trimmed().isEmpty()) {
                continue;
            }
            const Json line = Json::parse(text.toStdString(), nullptr, false);
            if (line.is_discarded()) {
                return std::nullopt;
            }
            if (!line.is_object() || jsonField(line, "action") != Json("quarantined")) {
                continue;
            }
            const QString original = jsonTextForm(jsonField(line, "path"));
            if (original.isEmpty()) {
                continue;
            }
            const QString mangled = mangledQuarantinePath(original);
            const auto stored = std::find_if(names.begin(), names.end(), [&](const QString& name) { return name.endsWith(mangled); });
            if (stored == names.end()) {
                continue;
            }
            QuarantineEntry entry;
            entry.storedName = *stored;
            entry.originalPath = original;
            const Json& size = jsonField(line, "size");
            entry.sizeBytes = size.is_number_integer() ? size.get<std::int64_t>() : 0;
            const std::optional<FileStatus> status = statusIfExists(files, joinWindowsPath(runFolder, *stored));
            entry.isDirectory = status && status->kind == FileKind::folder;
            entry.category = jsonTextForm(jsonField(line, "category"));
            entries.push_back(std::move(entry));
        }
        return entries;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<QuarantineRun> readQuarantineRun(FileLayer& files, const QString& runFolder, MicroTime now)
{
    std::optional<std::vector<QuarantineEntry>> entries = readRunManifest(files, runFolder);
    if (!entries) {
        entries = rebuildEntriesFromAudit(files, runFolder);
    }
    std::vector<QuarantineEntry> listed = entries.value_or(std::vector<QuarantineEntry>());
    try {
        for (const QuarantineEntry& noted : journalEntries(files, runFolder)) {
            const bool known = std::any_of(
                listed.begin(), listed.end(), [&](const QuarantineEntry& entry) { return entry.storedName == noted.storedName; });
            if (!known && storedItemExists(files, runFolder, noted.storedName)) {
                listed.push_back(noted);
            }
        }
    } catch (const std::exception&) {
        // A journal that cannot be read adds nothing.
    }
    if (listed.empty()) {
        return std::nullopt;
    }
    QuarantineRun run;
    run.path = runFolder;
    try {
        run.createdAt = files.status(runFolder).modified;
    } catch (const std::exception&) {
        run.createdAt = now;
    }
    run.entries = std::move(listed);
    return run;
}

} // namespace brenvik

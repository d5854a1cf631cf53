#include "cleanup/quarantine_journal.h"

#include "cleanup/quarantine_names.h"
#include "system/file_tree.h"
#include "system/windows_path.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace brenvik {

namespace {

constexpr std::array<std::string_view, 3> kStepNames { "moving", "copying", "copied" };

QString journalPath(const QString& runFolder)
{
    return joinWindowsPath(runFolder, QLatin1String(kJournalFileName));
}

} // namespace

void appendJournalLine(FileLayer& files, const QString& runFolder, const QuarantineEntry& entry, JournalStep step)
{
    Json line = entry.toJson();
    line["step"] = std::string(kStepNames[static_cast<std::size_t>(step)]);
    files.writeFile(journalPath(runFolder), QByteArray::fromStdString(line.dump() + "\n"), WriteMode::append, true);
}

std::vector<QuarantineEntry> journalEntries(FileLayer& files, const QString& runFolder)
{
    const QString path = journalPath(runFolder);
    if (!statusIfExists(files, path)) {
        return {};
    }
    std::vector<QuarantineEntry> noted;
    std::vector<std::string> lastSteps;
    for (const QByteArray& text : files.readFile(path).split('\n')) {
        const Json line = Json::parse(text.toStdString(), nullptr, false);
        const std::optional<QuarantineEntry> entry = line.is_object() ? QuarantineEntry::fromJson(line) : std::nullopt;
        const Json& step = jsonField(line, "step");
        if (!entry || !step.is_string()) {
            continue;
        }
        auto known = std::find_if(noted.begin(), noted.end(), [&](const QuarantineEntry& e) { return e.storedName == entry->storedName; });
        if (known == noted.end()) {
            noted.push_back(*entry);
            lastSteps.push_back(step.get<std::string>());
        } else {
            lastSteps[static_cast<std::size_t>(known - noted.begin())] = step.get<std::string>();
        }
    }
    std::vector<QuarantineEntry> complete;
    for (std::size_t i = 0; i < noted.size(); ++i) {
        if (lastSteps[i] == kStepNames[0] || lastSteps[i] == kStepNames[2]) {
            complete.push_back(noted[i]);
        }
    }
    return complete;
}

} // namespace brenvik

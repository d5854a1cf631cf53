#include "programs/crash_analysis.h"

#include "system/failure.h"
#include "system/json_readers.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>

namespace brenvik {

namespace {

const QString kScript = QStringLiteral("assets/scripts/probes/bsod_events.ps1");
constexpr std::chrono::seconds kScriptTimeout(60);
constexpr qint64 kSameCrashSeconds = 600;

struct WorkingEntry {
    CrashEntry entry;
    bool hasBugcheckEvent = false;
    bool hasShutdown = false;
};

bool codesAgree(const QString& a, const QString& b)
{
    return a.isEmpty() || b.isEmpty() || a == b;
}

// The entry closest in time (at most 10 minutes away) whose code agrees; the
// earlier one in the list on a tie.
WorkingEntry* nearest(std::vector<WorkingEntry>& entries, const QDateTime& time, const QString& code, bool withoutShutdownOnly)
{
    WorkingEntry* best = nullptr;
    qint64 bestDistance = 0;
    for (WorkingEntry& candidate : entries) {
        if ((withoutShutdownOnly && candidate.hasShutdown) || !candidate.entry.time || !codesAgree(code, candidate.entry.code)) {
            continue;
        }
        const qint64 distance = std::llabs(candidate.entry.time->secsTo(time));
        if (distance <= kSameCrashSeconds && (best == nullptr || distance < bestDistance)) {
            best = &candidate;
            bestDistance = distance;
        }
    }
    return best;
}

void absorb(WorkingEntry& entry, const SystemEvent& event, const QString& code)
{
    if (entry.entry.code.isEmpty()) {
        entry.entry.code = code;
    }
    if (!entry.entry.time) {
        entry.entry.time = event.time;
    }
}

CrashSuspect suspectOf(const QString& code)
{
    const std::optional<BugcheckInfo> info = lookupBugcheck(code);
    return info ? info->category : CrashSuspect::unknown;
}

int countOf(const CrashAnalysis& analysis, SystemEventKind kind, bool withoutCodeOnly = false)
{
    return static_cast<int>(std::count_if(analysis.events.begin(), analysis.events.end(), [&](const SystemEvent& event) {
        return event.kind == kind && (!withoutCodeOnly || event.codes.isEmpty());
    }));
}

} // namespace

CrashAnalysis parseCrashReply(const Json& reply, std::vector<MinidumpFile> dumps, bool folderProtected, bool eventLogRead)
{
    const Json map = parseStringMap(reply);
    CrashAnalysis analysis;
    analysis.dumps = std::move(dumps);
    analysis.dumpFolderProtected = folderProtected;
    analysis.eventLogRead = eventLogRead;
    const Json& enabled = jsonField(map, "dumpEnabled");
    if (!enabled.is_null()) {
        analysis.dumpSettings.dumpEnabled = parseLenientBool(enabled);
    }
    analysis.dumpSettings.minidumpDir = jsonText(jsonField(map, "minidumpDir"));

    for (const Json& item : parseMapList(jsonField(map, "bugchecks"))) {
        const std::optional<QDateTime> time = replyTime(jsonField(item, "time"));
        if (!time) {
            continue;
        }
        SystemEvent event { SystemEventKind::bugcheck, *time, {}, {}, jsonText(jsonField(item, "dumpFile")) };
        const Json& codes = jsonField(item, "codes");
        if (codes.is_array()) {
            for (const Json& code : codes) {
                event.codes << jsonText(code);
            }
        }
        analysis.events.push_back(std::move(event));
    }
    for (const Json& item : parseMapList(jsonField(map, "unexpectedShutdowns"))) {
        const std::optional<QDateTime> time = replyTime(jsonField(item, "time"));
        if (!time) {
            continue;
        }
        SystemEvent event { SystemEventKind::unexpectedShutdown, *time, {}, {}, {} };
        const QString code = normalizeBugcheckCode(jsonField(item, "bugcheckCode"));
        if (!code.isEmpty() && code != QLatin1String("0x0")) {
            event.codes << code;
        }
        analysis.events.push_back(std::move(event));
    }
    for (const Json& item : parseMapList(jsonField(map, "wheaErrors"))) {
        const std::optional<QDateTime> time = replyTime(jsonField(item, "time"));
        if (!time) {
            continue;
        }
        analysis.events.push_back({ SystemEventKind::whea, *time, {}, jsonText(jsonField(item, "message")), {} });
    }
    analysis.diskErrors = parseDiskErrorLog(map);
    return analysis;
}

std::vector<CrashEntry> mergeCrashEvents(const CrashAnalysis& analysis)
{
    std::vector<WorkingEntry> entries;
    for (const MinidumpFile& dump : analysis.dumps) {
        entries.push_back({ CrashEntry { dump.modified, dump.code, dump }, false, false });
    }
    for (const SystemEvent& event : analysis.events) {
        if (event.kind != SystemEventKind::bugcheck) {
            continue;
        }
        const QString code = event.codes.isEmpty() ? QString() : normalizeBugcheckCode(event.codes.front());
        const QString file = dumpFileName(event.dumpFile.trimmed().toLower());
        WorkingEntry* match = nullptr;
        if (!file.isEmpty()) {
            for (WorkingEntry& candidate : entries) {
                if (!candidate.hasBugcheckEvent && candidate.entry.dump && dumpFileName(candidate.entry.dump->path).toLower() == file) {
                    match = &candidate;
                    break;
                }
            }
        }
        if (match == nullptr) {
            // No entry has a shutdown yet, so every entry may match here.
            match = nearest(entries, event.time, code, true);
        }
        if (match == nullptr) {
            entries.push_back({ CrashEntry { event.time, code, std::nullopt }, true, false });
            continue;
        }
        match->hasBugcheckEvent = true;
        absorb(*match, event, code);
    }
    for (const SystemEvent& event : analysis.events) {
        if (event.kind != SystemEventKind::unexpectedShutdown || event.codes.isEmpty()) {
            continue;
        }
        const QString& code = event.codes.front();
        WorkingEntry* match = nearest(entries, event.time, code, true);
        if (match == nullptr) {
            entries.push_back({ CrashEntry { event.time, code, std::nullopt }, false, true });
            continue;
        }
        match->hasShutdown = true;
        absorb(*match, event, code);
    }
    std::vector<CrashEntry> crashes;
    crashes.reserve(entries.size());
    for (WorkingEntry& entry : entries) {
        crashes.push_back(std::move(entry.entry));
    }
    return crashes;
}

QString dumpFileName(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('\\')) + 1);
}

int crashCount(const CrashAnalysis& analysis)
{
    return static_cast<int>(mergeCrashEvents(analysis).size());
}

int loggedBugchecks(const CrashAnalysis& analysis)
{
    return countOf(analysis, SystemEventKind::bugcheck);
}

int shutdownsWithoutCode(const CrashAnalysis& analysis)
{
    return countOf(analysis, SystemEventKind::unexpectedShutdown, true);
}

int wheaCount(const CrashAnalysis& analysis)
{
    return countOf(analysis, SystemEventKind::whea);
}

std::vector<SuspectCount> countCrashSuspects(const CrashAnalysis& analysis)
{
    std::map<CrashSuspect, int> counts;
    for (const CrashEntry& crash : mergeCrashEvents(analysis)) {
        ++counts[suspectOf(crash.code)];
    }
    const int whea = wheaCount(analysis);
    if (whea > 0) {
        counts[CrashSuspect::hardware] += whea;
    }
    std::vector<SuspectCount> ranked;
    for (const auto& [suspect, count] : counts) {
        ranked.push_back({ suspect, count });
    }
    // The map holds them in index order already, which breaks the ties.
    std::stable_sort(ranked.begin(), ranked.end(), [](const SuspectCount& a, const SuspectCount& b) { return a.count > b.count; });
    return ranked;
}

std::optional<SuspectCount> topCrashSuspect(const CrashAnalysis& analysis)
{
    const std::vector<SuspectCount> ranked = countCrashSuspects(analysis);
    if (ranked.empty() || ranked.front().count < 2) {
        return std::nullopt;
    }
    return ranked.front();
}

bool hasCrashIncidents(const CrashAnalysis& analysis)
{
    return crashCount(analysis) > 0 || shutdownsWithoutCode(analysis) > 0 || wheaCount(analysis) > 0;
}

BsodVerdict crashVerdict(const CrashAnalysis& analysis)
{
    if (!hasCrashIncidents(analysis)) {
        return BsodVerdict::stable;
    }
    const int crashes = crashCount(analysis);
    const std::optional<SuspectCount> top = topCrashSuspect(analysis);
    if (crashes >= 3 && top
        && (top->suspect == CrashSuspect::memory || top->suspect == CrashSuspect::disk || top->suspect == CrashSuspect::hardware)) {
        return BsodVerdict::criticalPattern;
    }
    if (crashes + shutdownsWithoutCode(analysis) >= 3) {
        return BsodVerdict::repeated;
    }
    return BsodVerdict::occasional;
}

std::vector<std::pair<QString, int>> faultingDriverCounts(const CrashAnalysis& analysis)
{
    std::vector<std::pair<QString, int>> counts;
    std::map<QString, std::size_t> indexOf;
    for (const MinidumpFile& dump : analysis.dumps) {
        if (!dump.faultingDriver || dump.faultingDriver->isKernel) {
            continue;
        }
        const QString& name = dump.faultingDriver->name;
        const auto [place, added] = indexOf.try_emplace(name.toLower(), counts.size());
        if (added) {
            counts.emplace_back(name, 0);
        }
        counts[place->second].first = name;
        ++counts[place->second].second;
    }
    std::sort(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : QString::compare(a.first, b.first, Qt::CaseSensitive) < 0;
    });
    return counts;
}

std::vector<SystemEvent> timelineEvents(const CrashAnalysis& analysis)
{
    std::vector<SystemEvent> timeline;
    for (const CrashEntry& crash : mergeCrashEvents(analysis)) {
        if (!crash.time) {
            continue;
        }
        SystemEvent event { SystemEventKind::bugcheck, *crash.time, {}, {}, {} };
        if (!crash.code.isEmpty()) {
            event.codes << crash.code;
        }
        if (crash.dump) {
            event.message = dumpFileName(crash.dump->path);
        }
        timeline.push_back(std::move(event));
    }
    for (const SystemEvent& event : analysis.events) {
        if (event.kind == SystemEventKind::whea || (event.kind == SystemEventKind::unexpectedShutdown && event.codes.isEmpty())) {
            timeline.push_back(event);
        }
    }
    std::stable_sort(timeline.begin(), timeline.end(), [](const SystemEvent& a, const SystemEvent& b) { return a.time > b.time; });
    return timeline;
}

QCoro::Task<CrashAnalysis> runCrashProbe(CrashSources sources)
{
    Json reply;
    std::exception_ptr scriptError;
    try {
        reply = co_await sources.service.runScript(kScript, {}, kScriptTimeout);
    } catch (...) {
        scriptError = std::current_exception();
    }
    std::optional<QString> reported;
    if (!scriptError && reply.is_object()) {
        const QString folder = jsonText(jsonField(reply, "minidumpDir"));
        if (!folder.isEmpty()) {
            reported = folder;
        }
    }
    MinidumpListing listing = co_await listMinidumps(sources.files, sources.environment, reported);
    if (scriptError) {
        if (listing.dumps.empty()) {
            std::rethrow_exception(scriptError);
        }
        co_return parseCrashReply(Json { { "minidumpDir", "" } }, std::move(listing.dumps), listing.folderProtected, false);
    }
    co_return parseCrashReply(reply.is_object() ? reply : Json::object(), std::move(listing.dumps), listing.folderProtected);
}

QCoro::Task<CrashAnalysis> loadCrashAnalysis(CrashSources sources)
{
    try {
        co_return co_await runCrashProbe(std::move(sources));
    } catch (...) {
        throw classifyProbeError(std::current_exception(), QStringLiteral("bsod"));
    }
}

} // namespace brenvik

#pragma once

#include "base/app_container.h"
#include "base/json.h"
#include "programs/bugcheck_codes.h"
#include "programs/disk_errors.h"
#include "programs/minidump_files.h"
#include "base/reloading_holder.h"
#include "system/file_layer.h"
#include "system/system_query_service.h"
#include "system/windows_environment.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace brenvik {

enum class SystemEventKind { bugcheck, unexpectedShutdown, whea };

struct SystemEvent {
    SystemEventKind kind = SystemEventKind::bugcheck;
    QDateTime time; // local
    QStringList codes;
    // A WHEA error's text; on the timeline, a crash's dump file name.
    QString message;
    // The dump file a blue-screen event names.
    QString dumpFile;

    bool operator==(const SystemEvent&) const = default;
};

struct DumpSettings {
    // Whether Windows writes crash dumps; none when the probe did not say.
    std::optional<bool> dumpEnabled;
    QString minidumpDir;

    bool operator==(const DumpSettings&) const = default;
};

struct CrashAnalysis {
    std::vector<MinidumpFile> dumps; // newest first
    // Blue screens, then unexpected shutdowns, then WHEA errors, each in reply order.
    std::vector<SystemEvent> events;
    DumpSettings dumpSettings;
    DiskErrorLog diskErrors;
    bool dumpFolderProtected = false;
    // False when the analysis rests on the dump files alone.
    bool eventLogRead = true;

    bool operator==(const CrashAnalysis&) const = default;
};

// One crash, its traces merged.
struct CrashEntry {
    std::optional<QDateTime> time;
    QString code;
    std::optional<MinidumpFile> dump;

    bool operator==(const CrashEntry&) const = default;
};

struct SuspectCount {
    CrashSuspect suspect = CrashSuspect::unknown;
    int count = 0;

    bool operator==(const SuspectCount&) const = default;
};

// Ordered by severity.
enum class BsodVerdict { stable, occasional, repeated, criticalPattern };

CrashAnalysis parseCrashReply(const Json& reply, std::vector<MinidumpFile> dumps, bool folderProtected, bool eventLogRead = true);

// Every dump, blue-screen event and coded shutdown, merged so that one blue
// screen counts once.
std::vector<CrashEntry> mergeCrashEvents(const CrashAnalysis& analysis);

// The name after the last backslash of a dump's path, as written.
QString dumpFileName(const QString& path);

int crashCount(const CrashAnalysis& analysis);
int loggedBugchecks(const CrashAnalysis& analysis);
int shutdownsWithoutCode(const CrashAnalysis& analysis);
int wheaCount(const CrashAnalysis& analysis);

// Suspects by count, larger first; ties in the order of CrashSuspect.
std::vector<SuspectCount> countCrashSuspects(const CrashAnalysis& analysis);
// The leading suspect when it counts at least two.
std::optional<SuspectCount> topCrashSuspect(const CrashAnalysis& analysis);
bool hasCrashIncidents(const CrashAnalysis& analysis);
BsodVerdict crashVerdict(const CrashAnalysis& analysis);

// Third-party drivers the dumps name as the cause, with how often.
std::vector<std::pair<QString, int>> faultingDriverCounts(const CrashAnalysis& analysis);

// Crashes, WHEA errors and shutdowns without a code, newest first.
std::vector<SystemEvent> timelineEvents(const CrashAnalysis& analysis);

// Where the analysis reads from.
struct CrashSources {
    SystemQueryService& service;
    std::shared_ptr<FileLayer> files = systemFileLayer();
    std::shared_ptr<const WindowsEnvironment> environment = systemWindowsEnvironment();
};

// The probe and the dumps; falls back to the dumps alone when the probe fails.
QCoro::Task<CrashAnalysis> runCrashProbe(CrashSources sources);
// The same with any failure classified (detail "bsod").
QCoro::Task<CrashAnalysis> loadCrashAnalysis(CrashSources sources);

// The analyzer's data: analysed on creation and again on every reanalyze.
class CrashAnalysisNotifier : public ReloadingHolder<CrashAnalysis> {
public:
    explicit CrashAnalysisNotifier(CrashSources sources)
        : ReloadingHolder([sources] { return loadCrashAnalysis(sources); })
    {
    }

    // Does not wait for a running analysis: each run sets the state when it ends.
    QCoro::Task<void> reanalyze() { return reload(); }
};

inline const HolderDef<CrashAnalysisNotifier> crashAnalysisHolder { "crashAnalysis", [](AppContainer& container) {
    return std::make_unique<CrashAnalysisNotifier>(CrashSources { container.read(systemQueryServiceHolder) });
} };

} // namespace brenvik

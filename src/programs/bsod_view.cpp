#include "programs/bsod_view.h"

#include "base/formatters.h"

#include <cmath>

namespace brenvik {

namespace {

QString timesBadge(int count, const AppLocalizations& l)
{
    return QString::number(count) + l.bsodTimesSuffix();
}

BsodSummary summaryOf(const CrashAnalysis& analysis, const AppLocalizations& l)
{
    BsodSummary summary;
    summary.verdict = crashVerdict(analysis);
    summary.color = bsodVerdictColor(summary.verdict);
    summary.text = bsodVerdictText(summary.verdict, l);
    const int crashes = crashCount(analysis);
    summary.crashBadge = crashes == 1 ? l.bsodOneCrash() : QString::number(crashes) + l.bsodCrashesSuffix();
    const QString dash = QStringLiteral("—");
    summary.tiles.push_back({ l.bsodTileSavedDumps(), QString::number(analysis.dumps.size()), std::nullopt, {} });
    summary.tiles.push_back(
        { l.bsodTileLoggedCrashes(), analysis.eventLogRead ? QString::number(loggedBugchecks(analysis)) : dash, std::nullopt, {} });
    const int shutdowns = shutdownsWithoutCode(analysis);
    summary.tiles.push_back({ l.bsodTileUnexpectedShutdowns(), analysis.eventLogRead ? QString::number(shutdowns) : dash,
        shutdowns >= 3 ? std::optional(bsodColor::amber) : std::nullopt, {} });
    const int whea = wheaCount(analysis);
    if (whea > 0) {
        summary.tiles.push_back({ l.bsodTileWhea(), QString::number(whea), bsodColor::red, l.bsodTileWheaCaption() });
    }
    return summary;
}

std::optional<BsodSuspects> suspectsOf(const CrashAnalysis& analysis, const AppLocalizations& l)
{
    const std::vector<SuspectCount> ranked = countCrashSuspects(analysis);
    if (ranked.empty()) {
        return std::nullopt;
    }
    const std::optional<SuspectCount> top = topCrashSuspect(analysis);
    BsodSuspects suspects;
    for (std::size_t i = 0; i < ranked.size() && i < 4; ++i) {
        const bool isTop = top && top->suspect == ranked[i].suspect;
        suspects.rows.push_back({ ranked[i].suspect, crashSuspectLabel(ranked[i].suspect, l), timesBadge(ranked[i].count, l), isTop,
            isTop ? bsodColor::red : bsodColor::slate, crashSuspectRoute(ranked[i].suspect) });
    }
    const std::vector<std::pair<QString, int>> drivers = faultingDriverCounts(analysis);
    for (std::size_t i = 0; i < drivers.size() && i < 5; ++i) {
        suspects.drivers.push_back(
            { drivers[i].first, timesBadge(drivers[i].second, l), drivers[i].second >= 2 ? bsodColor::red : bsodColor::slate });
    }
    return suspects;
}

std::optional<BsodDiskErrors> diskErrorsOf(const CrashAnalysis& analysis, const AppLocalizations& l)
{
    if (!analysis.eventLogRead) {
        return std::nullopt;
    }
    const DiskErrorLog& log = analysis.diskErrors;
    BsodDiskErrors card;
    std::vector<DiskErrorGroup> others;
    for (const DiskErrorGroup& group : groupDiskErrors(log)) {
        const DiskPlacement placement = group.placement();
        if (placement != DiskPlacement::system && placement != DiskPlacement::internal) {
            others.push_back(group);
            continue;
        }
        BsodDiskBlock block;
        block.serious = group.hasSeriousKind();
        block.color = block.serious ? bsodColor::red : bsodColor::amber;
        block.label = diskGroupLabel(group, l);
        block.badge = timesBadge(group.total(), l);
        for (const DiskErrorKind kind : kDiskErrorKinds) {
            const auto count = group.counts.find(kind);
            if (count != group.counts.end() && count->second > 0) {
                block.kindLines << diskErrorKindLabel(kind, l) + QStringLiteral(": ") + QString::number(count->second);
            }
        }
        block.daysLine = l.bsodDiskDaysPrefix() + QString::number(group.errorDays) + l.bsodDiskLatestInfix()
            + formatShortDateTime(group.lastError);
        block.explanation = block.serious ? l.bsodDiskSeriousExplanation() : l.bsodDiskSlowExplanation();
        card.blocks.push_back(block);
    }
    if (!log.errorsRead) {
        card.statusLine = l.bsodDiskErrorsUnread();
        card.statusColor = bsodColor::slate;
    } else if (card.blocks.empty()) {
        card.statusLine = l.bsodNoDiskErrors();
        card.statusColor = bsodColor::green;
    }
    card.checkDiskHealth = !card.blocks.empty();
    for (std::size_t i = 0; i < others.size() && i < 5; ++i) {
        const DiskErrorGroup& group = others[i];
        const DiskPlacement placement = group.placement();
        QString note;
        if (placement == DiskPlacement::external) {
            note = l.bsodDiskExternalNote();
        } else if (placement == DiskPlacement::other) {
            note = l.bsodDiskOtherNote();
        } else {
            note = log.identitiesRead ? l.bsodDiskUnidentifiedNote() : l.bsodDiskIdentitiesUnreadNote();
        }
        card.others.push_back({ placement, diskGroupLabel(group, l), timesBadge(group.total(), l), note });
    }
    return card;
}

std::optional<BsodDumps> dumpsOf(const CrashAnalysis& analysis, const AppLocalizations& l)
{
    const bool disabled = analysis.dumpSettings.dumpEnabled == false;
    if (disabled && analysis.dumps.empty() && !analysis.dumpFolderProtected) {
        return std::nullopt;
    }
    BsodDumps card;
    // The folder is isolated left to right: its backslashes would otherwise
    // reverse the order of its names inside Arabic text.
    const QString& folder = analysis.dumpSettings.minidumpDir;
    card.title = l.bsodDumpsTitlePrefix() + QString::number(analysis.dumps.size()) + l.bsodDumpsTitleFromInfix()
        + (folder.isEmpty() ? QString() : QChar(0x2066) + folder + QChar(0x2069));
    card.folderProtected = analysis.dumpFolderProtected;
    if (!analysis.dumps.empty() || analysis.dumpFolderProtected) {
        for (std::size_t i = 0; i < analysis.dumps.size() && i < 12; ++i) {
            card.rows.push_back(bsodDumpRow(analysis.dumps[i], l));
        }
    } else {
        card.noDumpsLine = true;
    }
    return card;
}

BsodTimeline timelineOf(const CrashAnalysis& analysis, const AppLocalizations& l)
{
    BsodTimeline timeline;
    timeline.logUnreadNote = !analysis.eventLogRead;
    const std::vector<SystemEvent> events = timelineEvents(analysis);
    if (events.empty() && analysis.eventLogRead) {
        timeline.emptyLine = true;
        return timeline;
    }
    for (std::size_t i = 0; i < events.size() && i < 15; ++i) {
        const SystemEvent& event = events[i];
        BsodTimelineRow row;
        row.kind = event.kind;
        row.color = event.kind == SystemEventKind::unexpectedShutdown ? bsodColor::amber : bsodColor::red;
        row.title = bsodDateTime(event.time);
        if (!event.codes.isEmpty()) {
            const std::optional<BugcheckInfo> info = lookupBugcheck(event.codes.front());
            row.subtitle = info ? info->code + QStringLiteral(" · ") + info->name + QStringLiteral(" — ") + crashSuspectLabel(info->category, l)
                                : l.bsodUnclassifiedCode();
        } else {
            row.subtitle = event.message;
        }
        timeline.rows.push_back(row);
    }
    return timeline;
}

} // namespace

QString crashSuspectLabel(CrashSuspect suspect, const AppLocalizations& l)
{
    switch (suspect) {
    case CrashSuspect::memory:
        return l.bsodSuspectMemory();
    case CrashSuspect::disk:
        return l.bsodSuspectDisk();
    case CrashSuspect::gpuDriver:
        return l.bsodSuspectGpuDriver();
    case CrashSuspect::driver:
        return l.bsodSuspectDriver();
    case CrashSuspect::hardware:
        return l.bsodSuspectHardware();
    case CrashSuspect::osFile:
        return l.bsodSuspectOsFile();
    case CrashSuspect::unknown:
        break;
    }
    return l.bsodSuspectUnknown();
}

QString bsodVerdictText(BsodVerdict verdict, const AppLocalizations& l)
{
    switch (verdict) {
    case BsodVerdict::stable:
        return l.bsodVerdictStable();
    case BsodVerdict::occasional:
        return l.bsodVerdictOccasional();
    case BsodVerdict::repeated:
        return l.bsodVerdictRepeated();
    case BsodVerdict::criticalPattern:
        break;
    }
    return l.bsodVerdictCriticalPattern();
}

QColor bsodVerdictColor(BsodVerdict verdict)
{
    switch (verdict) {
    case BsodVerdict::stable:
        return bsodColor::green;
    case BsodVerdict::occasional:
    case BsodVerdict::repeated:
        return bsodColor::amber;
    case BsodVerdict::criticalPattern:
        break;
    }
    return bsodColor::red;
}

QString dumpParseErrorText(DumpParseError error, const AppLocalizations& l)
{
    switch (error) {
    case DumpParseError::sizeUnreadable:
        return l.bsodParseSizeUnreadable();
    case DumpParseError::folderProtected:
        return l.bsodParseFolderProtected();
    case DumpParseError::emptyOrCorrupt:
        return l.bsodParseEmptyOrCorrupt();
    case DumpParseError::unknownSignature:
        return l.bsodParseUnknownSignature();
    case DumpParseError::truncatedHeader:
        return l.bsodParseTruncatedHeader();
    case DumpParseError::unsupportedType:
        return l.bsodParseUnsupportedType();
    case DumpParseError::unreadable:
        break;
    }
    return l.bsodParseUnreadable();
}

QString stopCodeExplanation(const QString& name, const AppLocalizations& l)
{
    using Text = QString (AppLocalizations::*)() const;
    static const std::pair<const char*, Text> table[] = {
        { "MEMORY_MANAGEMENT", &AppLocalizations::bsodExplainMemoryManagement },
        { "PAGE_FAULT_IN_NONPAGED_AREA", &AppLocalizations::bsodExplainPageFault },
        { "IRQL_NOT_LESS_OR_EQUAL", &AppLocalizations::bsodExplainIrql },
        { "KERNEL_DATA_INPAGE_ERROR", &AppLocalizations::bsodExplainKernelInpage },
        { "CRITICAL_OBJECT_TERMINATION", &AppLocalizations::bsodExplainCriticalObject },
        { "UNMOUNTABLE_BOOT_VOLUME", &AppLocalizations::bsodExplainUnmountableBoot },
        { "VIDEO_TDR_FAILURE", &AppLocalizations::bsodExplainVideoTdrFailure },
        { "VIDEO_TDR_TIMEOUT_DETECTED", &AppLocalizations::bsodExplainVideoTdrTimeout },
        { "WHEA_UNCORRECTABLE_ERROR", &AppLocalizations::bsodExplainWhea },
        { "CLOCK_WATCHDOG_TIMEOUT", &AppLocalizations::bsodExplainClockWatchdog },
        { "DRIVER_POWER_STATE_FAILURE", &AppLocalizations::bsodExplainDriverPowerState },
        { "DRIVER_IRQL_NOT_LESS_OR_EQUAL", &AppLocalizations::bsodExplainDriverIrql },
        { "SYSTEM_SERVICE_EXCEPTION", &AppLocalizations::bsodExplainSystemService },
        { "CRITICAL_PROCESS_DIED", &AppLocalizations::bsodExplainCriticalProcess },
        { "STATUS_SYSTEM_PROCESS_TERMINATED", &AppLocalizations::bsodExplainSystemProcessTerminated },
        { "KERNEL_SECURITY_CHECK_FAILURE", &AppLocalizations::bsodExplainKernelSecurity },
    };
    for (const auto& [known, text] : table) {
        if (name == QLatin1String(known)) {
            return (l.*text)();
        }
    }
    return l.bsodExplainUnclassified();
}

QString faultingDriverLine(const MinidumpFile& dump, const AppLocalizations& l)
{
    if (!dump.driverLookup) {
        return {};
    }
    switch (*dump.driverLookup) {
    case DriverLookupStatus::found: {
        if (!dump.faultingDriver) {
            return {};
        }
        const QString driver = dump.faultingDriver->name + QStringLiteral("+0x") + QString::number(dump.faultingDriver->offset, 16);
        return dump.faultingDriver->isKernel ? l.bsodKernelFaultPrefix() + driver + l.bsodKernelFaultSuffix()
                                             : l.bsodFaultingDriverPrefix() + driver;
    }
    case DriverLookupStatus::driverListUnreadable:
        return l.bsodDriverListUnreadable();
    case DriverLookupStatus::outsideDrivers:
        return l.bsodDriverOutside();
    case DriverLookupStatus::codeHasNoAddress:
        return l.bsodDriverCodeHasNoAddress();
    case DriverLookupStatus::addressMissing:
        return l.bsodDriverAddressMissing();
    case DriverLookupStatus::unsupportedDump:
        break;
    }
    return l.bsodDriverUnsupportedDump();
}

QString diskErrorKindLabel(DiskErrorKind kind, const AppLocalizations& l)
{
    switch (kind) {
    case DiskErrorKind::badBlock:
        return l.bsodDiskKindBadBlock();
    case DiskErrorKind::predictedFailure:
        return l.bsodDiskKindPredictedFailure();
    case DiskErrorKind::hardwareError:
        return l.bsodDiskKindHardwareError();
    case DiskErrorKind::pagingError:
        return l.bsodDiskKindPagingError();
    case DiskErrorKind::ioRetried:
        return l.bsodDiskKindIoRetried();
    case DiskErrorKind::controllerError:
        break;
    }
    return l.bsodDiskKindControllerError();
}

QString diskGroupLabel(const DiskErrorGroup& group, const AppLocalizations& l)
{
    QString label;
    switch (group.placement()) {
    case DiskPlacement::system:
        label = l.bsodDiskSystem();
        break;
    case DiskPlacement::internal:
        label = l.bsodDiskInternal();
        break;
    case DiskPlacement::external:
        label = l.bsodDiskExternal();
        break;
    case DiskPlacement::other:
        label = l.bsodDiskOther();
        break;
    case DiskPlacement::unidentified:
        label = group.disk ? l.bsodDiskNumberPrefix() + QString::number(*group.disk) : l.bsodDiskUnspecified();
        break;
    }
    if (group.identity && !group.identity->model.isEmpty()) {
        label += QStringLiteral(" · ") + group.identity->model;
    }
    return label;
}

QString bsodDateTime(const QDateTime& time)
{
    return QLocale::c().toString(time.toLocalTime(), QStringLiteral("yyyy/MM/dd HH:mm"));
}

BsodDumpRow bsodDumpRow(const MinidumpFile& dump, const AppLocalizations& l)
{
    BsodDumpRow row;
    row.readableCode = !dump.code.isEmpty() && !dump.parseError;
    row.iconColor = row.readableCode ? bsodColor::teal : bsodColor::slate;
    row.title = dump.modified ? bsodDateTime(*dump.modified) : QStringLiteral("-");
    const std::optional<BugcheckInfo> info = row.readableCode ? lookupBugcheck(dump.code) : std::nullopt;
    if (!row.readableCode) {
        row.subtitle = dump.parseError ? dumpParseErrorText(*dump.parseError, l) : l.bsodNoReadableCode();
        row.subtitleMuted = true;
    } else {
        row.subtitle = dump.code + QStringLiteral(" · ") + (info ? info->name : BugcheckInfo::unknown(dump.code).name);
    }
    row.classified = info.has_value();
    if (!row.classified) {
        row.errorText = dump.parseError ? dumpParseErrorText(*dump.parseError, l) : QString();
    } else {
        row.explanation = stopCodeExplanation(info->name, l);
        row.likelyComponent = l.bsodLikelyComponentPrefix() + crashSuspectLabel(info->category, l);
        row.driverLine = faultingDriverLine(dump, l);
        row.driverFound = dump.driverLookup == DriverLookupStatus::found;
        QStringList parameters;
        for (const QString& parameter : dump.parameters) {
            if (!parameter.isEmpty()) {
                parameters << parameter;
            }
        }
        if (!parameters.isEmpty()) {
            row.parameters = l.bsodParametersPrefix() + parameters.join(QStringLiteral(" · "));
        }
    }
    row.fileLine = dumpFileName(dump.path) + QStringLiteral(" · ") + QString::number(std::llround(static_cast<double>(dump.size) / 1024.0))
        + l.bsodKbSuffix();
    return row;
}

BsodPageView bsodPageView(const CrashAnalysis& analysis, const AppLocalizations& l)
{
    BsodPageView view;
    view.summary = summaryOf(analysis, l);
    view.suspects = suspectsOf(analysis, l);
    view.diskErrors = diskErrorsOf(analysis, l);
    view.dumpCreationNotice = analysis.dumpSettings.dumpEnabled == false;
    view.dumps = dumpsOf(analysis, l);
    view.timeline = timelineOf(analysis, l);
    return view;
}

} // namespace brenvik

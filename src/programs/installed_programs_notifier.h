#pragma once

#include "base/app_container.h"
#include "base/reloading_holder.h"
#include "programs/installed_program.h"
#include "programs/leftover_items.h"
#include "programs/uninstall_action.h"
#include "system/system_query_service.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <vector>

namespace brenvik {

// The installed programs of the machine: read on first use, kept for the
// life of the container.
class InstalledProgramsNotifier : public ReloadingHolder<std::vector<InstalledProgram>> {
public:
    explicit InstalledProgramsNotifier(SystemQueryService& service);

    // Loading, then the outcome of a fresh read.
    QCoro::Task<void> rescan() { return reload(); }
    // A fresh read while the current list stays shown; only a successful read
    // replaces it.
    QCoro::Task<void> refreshQuietly();

private:
    SystemQueryService& m_service;
};

// The uninstall page's own state: search, scope chip, order, the restore
// point option and the program being worked on.
struct ProgramListFilter {
    QString search;
    AppFilter filter = AppFilter::all;
    AppSort sort = AppSort::name;
    bool createRestorePoint = false;
    std::optional<QString> busyProgramId;
    std::optional<QString> busyLabel;

    bool operator==(const ProgramListFilter&) const = default;

    // A copy with the given fields replaced; `clearBusy` empties both busy
    // fields whatever else is given.
    ProgramListFilter copyWith(std::optional<QString> search = std::nullopt, std::optional<AppFilter> filter = std::nullopt,
        std::optional<AppSort> sort = std::nullopt, std::optional<bool> createRestorePoint = std::nullopt,
        std::optional<QString> busyProgramId = std::nullopt, std::optional<QString> busyLabel = std::nullopt,
        bool clearBusy = false) const;
};

class UninstallPageNotifier : public Holder {
public:
    // Without services it only keeps the page's state (the filter's tests).
    UninstallPageNotifier() = default;
    UninstallPageNotifier(SystemQueryService& service, InstalledProgramsNotifier& programs);

    const ProgramListFilter& state() const { return m_state; }
    void setState(ProgramListFilter state);

    void setSearch(const QString& text);
    void setFilter(AppFilter filter);
    // A request without a value is ignored.
    void setSort(std::optional<AppSort> sort);
    // None counts as false.
    void setCreateRestorePoint(std::optional<bool> value);

    // One uninstall at a time, after the optional restore point; every
    // failure ends as an outcome with a message.
    QCoro::Task<UninstallOutcome> uninstall(InstalledProgram program, bool silentRequested);
    // The leftovers of a stuck entry, its uninstall key included; none when
    // another operation runs or the scan fails.
    QCoro::Task<std::optional<LeftoverScanResult>> scanForcedLeftovers(InstalledProgram program);

    // Tests shorten the waits and point the scans at their sandbox.
    void setUninstallLimits(UninstallLimits limits) { m_limits = limits; }
    void setLeftoverSafetyContext(LeftoverSafetyContext context) { m_leftoverContext = std::move(context); }

private:
    void setBusy(const InstalledProgram& program);
    void clearBusy();

    SystemQueryService* m_service = nullptr;
    InstalledProgramsNotifier* m_programs = nullptr;
    ProgramListFilter m_state;
    UninstallLimits m_limits;
    LeftoverSafetyContext m_leftoverContext;
};

// The programs the page shows: the list (empty while it loads or failed)
// through the filter, recomputed whenever either changes.
class VisiblePrograms : public Holder {
public:
    VisiblePrograms(InstalledProgramsNotifier& programs, UninstallPageNotifier& page);

    const std::vector<InstalledProgram>& value() const { return m_value; }

private:
    void recompute();

    InstalledProgramsNotifier& m_programs;
    UninstallPageNotifier& m_page;
    std::vector<InstalledProgram> m_value;
};

inline const HolderDef<InstalledProgramsNotifier> installedProgramsHolder { "installedPrograms",
    [](AppContainer& container) { return std::make_unique<InstalledProgramsNotifier>(container.read(systemQueryServiceHolder)); } };

inline const HolderDef<UninstallPageNotifier> uninstallPageHolder { "uninstallPage", [](AppContainer& container) {
    return std::make_unique<UninstallPageNotifier>(container.read(systemQueryServiceHolder), container.read(installedProgramsHolder));
} };

inline const HolderDef<VisiblePrograms> visibleProgramsHolder { "visiblePrograms", [](AppContainer& container) {
    return std::make_unique<VisiblePrograms>(container.read(installedProgramsHolder), container.read(uninstallPageHolder));
} };

} // namespace brenvik

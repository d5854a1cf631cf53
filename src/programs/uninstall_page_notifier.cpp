#include "base/app_localizations.h"
#include "programs/installed_programs_notifier.h"
#include "system/failure.h"

#include <QPointer>

namespace brenvik {

UninstallPageNotifier::UninstallPageNotifier(SystemQueryService& service, InstalledProgramsNotifier& programs)
    : m_service(&service)
    , m_programs(&programs)
{
}

void UninstallPageNotifier::setBusy(const InstalledProgram& program)
{
    setState(m_state.copyWith(std::nullopt, std::nullopt, std::nullopt, std::nullopt, program.id, programDisplayName(program)));
}

void UninstallPageNotifier::clearBusy()
{
    setState(m_state.copyWith(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, true));
}

QCoro::Task<UninstallOutcome> UninstallPageNotifier::uninstall(InstalledProgram program, bool silentRequested)
{
    const AppLocalizations& l = currentAppLocalizations();
    // Tested before the first wait: a second press while one runs never
    // reaches PowerShell.
    if (m_state.busyProgramId || m_service == nullptr) {
        UninstallOutcome refused;
        refused.message = l.uninstallAlreadyRunning();
        co_return refused;
    }
    QPointer<UninstallPageNotifier> self(this);
    SystemQueryService& service = *m_service;
    InstalledProgramsNotifier* programs = m_programs;
    setBusy(program);

    std::optional<QString> warning;
    if (m_state.createRestorePoint) {
        warning = co_await restorePointWarning(service);
    }
    UninstallOutcome outcome;
    try {
        const UninstallLimits limits = self ? m_limits : UninstallLimits {};
        outcome = co_await uninstallProgram(service, program, silentRequested, limits);
    } catch (...) {
        outcome = UninstallOutcome {};
        outcome.message = classifyProbeError(std::current_exception(), l.uninstallFailureDetail() + programDisplayName(program)).headline();
    }
    // The warning joins the outcome's own message: replacing it would hide
    // a needed restart or the instruction to finish the program's window.
    if (warning && outcome.success) {
        outcome.message += QLatin1Char('\n') + *warning;
    }
    if (!self) {
        co_return outcome;
    }
    clearBusy();
    if (outcome.success && !outcome.launched && programs != nullptr) {
        co_await programs->refreshQuietly();
    }
    co_return outcome;
}

QCoro::Task<std::optional<LeftoverScanResult>> UninstallPageNotifier::scanForcedLeftovers(InstalledProgram program)
{
    if (m_state.busyProgramId || m_service == nullptr) {
        co_return std::nullopt;
    }
    QPointer<UninstallPageNotifier> self(this);
    setBusy(program);
    std::optional<LeftoverScanResult> result;
    try {
        LeftoverSafetyContext context = m_leftoverContext;
        result = co_await scanLeftoversForProgram(*m_service, program, true, std::move(context));
    } catch (...) {
        result.reset();
    }
    if (self) {
        clearBusy();
    }
    co_return result;
}

} // namespace brenvik

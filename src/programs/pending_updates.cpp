#include "programs/pending_updates.h"

#include "system/failure.h"
#include "system/json_readers.h"

namespace brenvik {

PendingUpdatesResult readPendingUpdatesReply(const Json& reply)
{
    PendingUpdatesResult result;
    if (!reply.is_object()) {
        result.error = PendingUpdatesError::unexpectedResponse;
        return result;
    }
    if (const QString refusal = jsonText(jsonField(reply, "error")); !refusal.isEmpty()) {
        result.error = PendingUpdatesError::windowsRefused;
        result.detail = refusal;
        return result;
    }
    const std::optional<std::int64_t> count = parseOptionalInt(jsonField(reply, "count"));
    if (!count) {
        result.error = PendingUpdatesError::unexpectedResponse;
        return result;
    }
    result.count = *count;
    return result;
}

QCoro::Task<PendingUpdatesResult> checkPendingUpdates(SystemQueryService& service, std::chrono::milliseconds timeout)
{
    try {
        co_return readPendingUpdatesReply(
            co_await service.runScript(QStringLiteral("assets/scripts/probes/windows_update_check.ps1"), {}, timeout));
    } catch (...) {
        PendingUpdatesResult failed;
        failed.error = PendingUpdatesError::probeFailed;
        failed.detail = std::current_exception();
        co_return failed;
    }
}

QString pendingUpdatesText(const PendingUpdatesResult& result, const AppLocalizations& l)
{
    if (!result.error) {
        return result.count == 0 ? l.pendingUpdatesNone() : l.pendingUpdatesMessage(result.count);
    }
    QString reason;
    switch (*result.error) {
    case PendingUpdatesError::unexpectedResponse:
        reason = l.pendingUpdatesUnexpectedResponse();
        break;
    case PendingUpdatesError::windowsRefused:
        reason = l.pendingUpdatesWindowsRefused();
        break;
    case PendingUpdatesError::probeFailed: {
        const auto* error = std::get_if<std::exception_ptr>(&result.detail);
        reason = describeProbeError(error != nullptr ? *error : nullptr);
        break;
    }
    }
    return l.pendingUpdatesFailedPrefix() + reason;
}

PendingUpdatesNotifier::PendingUpdatesNotifier(Check check) : m_check(std::move(check)) { }

PendingUpdatesNotifier::~PendingUpdatesNotifier()
{
    *m_alive = false;
}

void PendingUpdatesNotifier::setState(PendingUpdatesState state)
{
    m_state = std::move(state);
    emit changed();
}

QCoro::Task<void> PendingUpdatesNotifier::check()
{
    const std::shared_ptr<bool> alive = m_alive;
    setState({ PendingUpdatesPhase::checking, m_state.result });
    PendingUpdatesResult result = co_await m_check();
    if (*alive) {
        setState({ PendingUpdatesPhase::done, std::move(result) });
    }
}

} // namespace brenvik

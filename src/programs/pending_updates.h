#pragma once

#include "base/app_container.h"
#include "base/app_localizations.h"
#include "base/holder.h"
#include "base/json.h"
#include "system/system_query_service.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace brenvik {

enum class PendingUpdatesError { unexpectedResponse, windowsRefused, probeFailed };

// What the pending-updates check found.
struct PendingUpdatesResult {
    // 0 with an error.
    std::int64_t count = 0;
    std::optional<PendingUpdatesError> error;
    // windowsRefused: the script's error text; probeFailed: the error caught.
    std::variant<std::monostate, QString, std::exception_ptr> detail;

    bool operator==(const PendingUpdatesResult&) const = default;
};

enum class PendingUpdatesPhase { idle, checking, done };

struct PendingUpdatesState {
    PendingUpdatesPhase phase = PendingUpdatesPhase::idle;
    std::optional<PendingUpdatesResult> result;

    bool operator==(const PendingUpdatesState&) const = default;
};

// The update check's reply. A reply that tells neither a count nor an error
// is an unexpected response, not "no pending updates".
PendingUpdatesResult readPendingUpdatesReply(const Json& reply);

// The search contacts the update server, hence its long limit. Never fails:
// every problem is a result with an error.
QCoro::Task<PendingUpdatesResult> checkPendingUpdates(
    SystemQueryService& service, std::chrono::milliseconds timeout = std::chrono::seconds(90));

// The result as the drivers page states it.
QString pendingUpdatesText(const PendingUpdatesResult& result, const AppLocalizations& l);

// The pending-updates card's state: idle until a check is asked for; a check
// shows the previous result while it runs.
class PendingUpdatesNotifier : public Holder {
public:
    using Check = std::function<QCoro::Task<PendingUpdatesResult>()>;

    explicit PendingUpdatesNotifier(Check check);
    ~PendingUpdatesNotifier() override;

    const PendingUpdatesState& state() const { return m_state; }
    void setState(PendingUpdatesState state);

    QCoro::Task<void> check();

private:
    Check m_check;
    PendingUpdatesState m_state;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

inline const HolderDef<PendingUpdatesNotifier> pendingUpdatesHolder { "pendingUpdates", [](AppContainer& container) {
    SystemQueryService& service = container.read(systemQueryServiceHolder);
    return std::make_unique<PendingUpdatesNotifier>([&service] { return checkPendingUpdates(service); });
} };

} // namespace brenvik

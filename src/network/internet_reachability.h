#pragma once

#include "base/app_container.h"
#include "base/holder.h"
#include "network/network_targets.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace brenvik {

enum class ConnectivityVerdict { idle, testing, online, offline };

struct InternetReachabilityState {
    ConnectivityVerdict verdict = ConnectivityVerdict::idle;
    // The connect time of the attempt that succeeded, in whole milliseconds.
    std::optional<int> latencyMs;

    bool operator==(const InternetReachabilityState&) const = default;
};

// DNS resolvers listen on this port whether or not they answer anything else.
inline constexpr quint16 kResolverPort = 53;

// The resolvers the check tries, in order: the second resolver first, so a
// failure of the ladder's own target does not decide the result alone.
QStringList reachabilityTargets(const NetworkTargets& targets);

// The connect time of the first address that accepts a TCP connection on
// `port`, none when none does. Each attempt lasts as long as the system lets
// it; the connection is closed as soon as it is made, with nothing sent.
QCoro::Task<std::optional<int>> checkInternetReachability(QStringList addresses, quint16 port = kResolverPort);

// The result of the last internet check, kept for the whole run so that
// reopening the network test shows it again.
class InternetReachabilityNotifier : public Holder {
public:
    explicit InternetReachabilityNotifier(AppContainer& container, quint16 port = kResolverPort);

    const InternetReachabilityState& state() const { return m_state; }

    // One check toward the container's resolvers. It does not refuse to run
    // beside another: the screen's disabled button is what prevents that.
    QCoro::Task<void> runCheck();

private:
    void setState(InternetReachabilityState state);

    AppContainer& m_container;
    quint16 m_port;
    InternetReachabilityState m_state;
};

extern const HolderDef<InternetReachabilityNotifier> internetReachabilityHolder;

} // namespace brenvik

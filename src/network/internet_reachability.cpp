#include "network/internet_reachability.h"

#include <QCoro/QCoroSignal>
#include <QElapsedTimer>
#include <QPointer>
#include <QTcpSocket>

namespace brenvik {

namespace {

// The connect time to one address, none when the attempt fails in any way.
QCoro::Task<std::optional<int>> connectTime(const QString& address, quint16 port)
{
    QTcpSocket socket;
    QElapsedTimer stopwatch;
    stopwatch.start();
    socket.connectToHost(address, port);
    // A refused, unreachable or unresolvable target ends back in the
    // unconnected state, sometimes before connectToHost returns.
    while (socket.state() != QAbstractSocket::ConnectedState && socket.state() != QAbstractSocket::UnconnectedState) {
        co_await qCoro(&socket, &QAbstractSocket::stateChanged);
    }
    if (socket.state() != QAbstractSocket::ConnectedState) {
        co_return std::nullopt;
    }
    const auto elapsed = static_cast<int>(stopwatch.elapsed());
    socket.abort();
    co_return elapsed;
}

} // namespace

QStringList reachabilityTargets(const NetworkTargets& targets)
{
    return { targets.alternateResolverAddress, targets.publicTargetAddress };
}

QCoro::Task<std::optional<int>> checkInternetReachability(QStringList addresses, quint16 port)
{
    for (const QString& address : addresses) {
        if (const std::optional<int> ms = co_await connectTime(address, port)) {
            co_return ms;
        }
    }
    co_return std::nullopt;
}

InternetReachabilityNotifier::InternetReachabilityNotifier(AppContainer& container, quint16 port)
    : m_container(container)
    , m_port(port)
{
}

void InternetReachabilityNotifier::setState(InternetReachabilityState state)
{
    m_state = state;
    emit changed();
}

QCoro::Task<void> InternetReachabilityNotifier::runCheck()
{
    setState({ ConnectivityVerdict::testing, std::nullopt });
    const QStringList addresses = reachabilityTargets(m_container.read(networkTargetsHolder).value());
    const QPointer<InternetReachabilityNotifier> self(this);
    const std::optional<int> ms = co_await checkInternetReachability(addresses, m_port);
    if (!self) {
        co_return;
    }
    setState(ms ? InternetReachabilityState { ConnectivityVerdict::online, ms } : InternetReachabilityState { ConnectivityVerdict::offline, std::nullopt });
}

const HolderDef<InternetReachabilityNotifier> internetReachabilityHolder { "internetReachability",
    [](AppContainer& container) { return std::make_unique<InternetReachabilityNotifier>(container); } };

} // namespace brenvik

#include "network/internet_reachability.h"

#include "testing/test_support.h"

#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace brenvik {
namespace {

using testing::await;

// Two loopback addresses on one port stand for the two public resolvers:
// whichever has no listener refuses at once.
const QString kFirst = QStringLiteral("127.0.0.2");
const QString kSecond = QStringLiteral("127.0.0.1");

class Resolvers : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A free port taken on the second address; the first gets the same one.
        ASSERT_TRUE(m_probe.listen(QHostAddress(kSecond), 0));
        m_port = m_probe.serverPort();
        m_probe.close();
    }

    // A resolver on `address` that accepts connections and records them.
    QTcpServer& listenOn(const QString& address)
    {
        auto& server = *m_servers.emplace_back(std::make_unique<QTcpServer>());
        EXPECT_TRUE(server.listen(QHostAddress(address), m_port)) << server.errorString().toStdString();
        return server;
    }

    NetworkTargets targets() const { return { kSecond, kFirst }; }

    QTcpServer m_probe;
    quint16 m_port = 0;
    std::vector<std::unique_ptr<QTcpServer>> m_servers;
};

TEST_F(Resolvers, FirstAcceptingResolverGivesTheConnectTime)
{
    struct Case {
        const char* name;
        bool firstListens;
        bool secondListens;
        bool online;
        // Which resolver sees the connection: 0 none, 1 the first, 2 the second.
        int connectedTo;
    };
    const Case cases[] = {
        { "first refuses, second accepts", false, true, true, 2 },
        { "first accepts, second never tried", true, true, true, 1 },
        { "only the first accepts", true, false, true, 1 },
        { "both refuse", false, false, false, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_servers.clear();
        QTcpServer* first = c.firstListens ? &listenOn(kFirst) : nullptr;
        QTcpServer* second = c.secondListens ? &listenOn(kSecond) : nullptr;
        QElapsedTimer whole;
        whole.start();
        const std::optional<int> ms = await(checkInternetReachability(reachabilityTargets(targets()), m_port));
        ASSERT_EQ(ms.has_value(), c.online);
        if (ms) {
            EXPECT_GE(*ms, 0);
            EXPECT_LE(*ms, whole.elapsed());
        }
        QTest::qWait(0);
        EXPECT_EQ(first != nullptr && first->hasPendingConnections(), c.connectedTo == 1);
        EXPECT_EQ(second != nullptr && second->hasPendingConnections(), c.connectedTo == 2);
    }
}

TEST_F(Resolvers, ConnectionIsClosedAtOnceWithNothingSent)
{
    QTcpServer& server = listenOn(kSecond);
    ASSERT_TRUE(await(checkInternetReachability({ kSecond }, m_port)).has_value());
    ASSERT_TRUE(server.hasPendingConnections() || server.waitForNewConnection(5000));
    std::unique_ptr<QTcpSocket> accepted(server.nextPendingConnection());
    ASSERT_NE(accepted, nullptr);
    if (accepted->state() == QAbstractSocket::ConnectedState) {
        QSignalSpy closed(accepted.get(), &QTcpSocket::disconnected);
        EXPECT_TRUE(closed.wait(5000)) << "the check keeps the connection open";
    }
    EXPECT_EQ(accepted->readAll(), QByteArray());
}

TEST_F(Resolvers, AnAddressThatCannotBeUsedCountsAsUnreachable)
{
    listenOn(kSecond);
    EXPECT_TRUE(await(checkInternetReachability({ QString(), QStringLiteral("300.1.1.1"), kSecond }, m_port)).has_value());
    EXPECT_FALSE(await(checkInternetReachability({}, m_port)).has_value());
}

TEST_F(Resolvers, NotifierGoesThroughTestingAndKeepsTheResult)
{
    AppContainer container;
    container.overrideWith(networkTargetsHolder,
        [this](AppContainer&) { return std::make_unique<ValueHolder<NetworkTargets>>(targets()); });
    const quint16 port = m_port;
    container.overrideWith(internetReachabilityHolder,
        [port](AppContainer& c) { return std::make_unique<InternetReachabilityNotifier>(c, port); });
    InternetReachabilityNotifier& notifier = container.read(internetReachabilityHolder);
    EXPECT_EQ(notifier.state(), (InternetReachabilityState { ConnectivityVerdict::idle, std::nullopt }));

    std::vector<InternetReachabilityState> seen;
    QObject::connect(&notifier, &Holder::changed, [&] { seen.push_back(notifier.state()); });

    await(notifier.runCheck());
    ASSERT_EQ(seen.size(), 2U);
    EXPECT_EQ(seen[0], (InternetReachabilityState { ConnectivityVerdict::testing, std::nullopt }));
    EXPECT_EQ(seen[1].verdict, ConnectivityVerdict::offline);
    EXPECT_FALSE(seen[1].latencyMs.has_value());

    listenOn(kFirst);
    await(notifier.runCheck());
    ASSERT_EQ(seen.size(), 4U);
    EXPECT_EQ(seen[2].verdict, ConnectivityVerdict::testing) << "a new check forgets the last result while it runs";
    EXPECT_EQ(notifier.state().verdict, ConnectivityVerdict::online);
    ASSERT_TRUE(notifier.state().latencyMs.has_value());
    EXPECT_EQ(&container.read(internetReachabilityHolder), &notifier) << "one holder for the run";
}

TEST(ReachabilityTargets, AlternateResolverIsTriedBeforeThePublicTarget)
{
    EXPECT_EQ(reachabilityTargets({ QStringLiteral("1.1.1.1"), QStringLiteral("8.8.8.8") }),
        (QStringList { QStringLiteral("8.8.8.8"), QStringLiteral("1.1.1.1") }));
}

} // namespace
} // namespace brenvik

#include "network/download_speed.h"

#include "base/app_localizations.h"
#include "network/download_speed_server_test_support.h"
#include "testing/test_support.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace brenvik {
namespace {

using namespace std::chrono_literals;
using testing::await;
using testing::SpeedTestAnswer;
using testing::SpeedTestServer;

QString networkFailureText()
{
    return QStringLiteral("Could not connect to the network — Check the internet connection, then try again.");
}

QString timeoutFailureText()
{
    const AppLocalizations& l = currentAppLocalizations();
    return l.failureTitleTimeout() + QStringLiteral(" — ") + l.failureHintTimeout();
}

// One test on a container of its own; its final state.
SpeedTestState measuredOnce(const SpeedTestSettings& settings)
{
    AppContainer container;
    container.overrideWith(
        speedTestSettingsHolder, [settings](AppContainer&) { return std::make_unique<ValueHolder<SpeedTestSettings>>(settings); });
    SpeedTestController& controller = container.read(speedTestControllerHolder);
    await(controller.start());
    return controller.state();
}

class SpeedTestTest : public ::testing::Test {
protected:
    SpeedTestTest() { applyLocale(QStringLiteral("en")); }

    SpeedTestController& controllerFor(const SpeedTestSettings& settings)
    {
        m_container.overrideWith(speedTestSettingsHolder,
            [settings](AppContainer&) { return std::make_unique<ValueHolder<SpeedTestSettings>>(settings); });
        return m_container.read(speedTestControllerHolder);
    }

    AppContainer m_container;
};

TEST(SpeedGrade, MinimumsBoundEachGrade)
{
    struct Case {
        double mbps;
        SpeedQuality expected;
        const char* label;
    };
    const Case cases[] = {
        { 940.0, SpeedQuality::excellent, "Excellent" },
        { 50.0, SpeedQuality::excellent, "Excellent" },
        { 49.99, SpeedQuality::good, "Good" },
        { 20.0, SpeedQuality::good, "Good" },
        { 19.99, SpeedQuality::fair, "Fair" },
        { 5.0, SpeedQuality::fair, "Fair" },
        { 4.99, SpeedQuality::poor, "Poor" },
        { 0.0, SpeedQuality::poor, "Poor" },
        { -1.0, SpeedQuality::poor, "Poor" },
        { std::numeric_limits<double>::quiet_NaN(), SpeedQuality::poor, "Poor" },
    };
    applyLocale(QStringLiteral("en"));
    for (const Case& c : cases) {
        EXPECT_EQ(gradeSpeed(c.mbps), c.expected) << c.mbps;
        EXPECT_EQ(speedQualityLabel(gradeSpeed(c.mbps), currentAppLocalizations()), QString::fromLatin1(c.label)) << c.mbps;
    }
}

TEST(SpeedTestResultOf, CountedBytesOverMeasuredTimeOrUnreliable)
{
    EXPECT_EQ(speedTestResultOf(100'000'000, 8'000'000), (SpeedTestResult { 100.0, 100'000'000, 8000 }));
    EXPECT_EQ(speedTestResultOf(1, 1'000'000), (SpeedTestResult { 8e-6, 1, 1000 })) << "a whole second stands with few bytes";
    EXPECT_EQ(speedTestResultOf(10'000'000, 999'999), (SpeedTestResult { 80'000'000.0 / 999'999, 10'000'000, 999 }))
        << "a short one needs 10,000,000 bytes";
    struct Unreliable {
        std::int64_t bytes;
        std::int64_t micros;
    };
    for (const Unreliable c : { Unreliable { 0, 8'000'000 }, Unreliable { 5'000'000, 0 }, Unreliable { 9'999'999, 999'999 } }) {
        EXPECT_THROW(speedTestResultOf(c.bytes, c.micros), UnreliableMeasurementException) << c.bytes << " in " << c.micros;
    }
}

TEST(SpeedTestUrl, AsksForTwentyFiveMillionBytesUniquely)
{
    EXPECT_EQ(downloadStreamUrl(QUrl(QStringLiteral("https://speed.example.net")), 3, 1'765'000'000'123'456).toString(),
        QStringLiteral("https://speed.example.net/__down?bytes=25000000&r=1765000000123456-3"));
}

TEST_F(SpeedTestTest, ThrottledServerGivesItsRateGradedAndSendsTheRightRequests)
{
    // Four streams of 1,000,000 B/s: 32 Mbps together, a Good line.
    SpeedTestServer server([](int) { return SpeedTestAnswer { 200, std::nullopt, 1'000'000, false }; });
    SpeedTestSettings settings = server.settings();
    settings.window = 1500ms;
    SpeedTestController& controller = controllerFor(settings);
    QSignalSpy changes(&controller, &Holder::changed);
    await(controller.start());

    const SpeedTestState& state = controller.state();
    ASSERT_EQ(state.phase, SpeedPhase::done);
    ASSERT_FALSE(state.error) << state.error->toStdString();
    ASSERT_TRUE(state.result);
    EXPECT_NEAR(state.result->mbps, 32.0, 8.0);
    EXPECT_EQ(gradeSpeed(state.result->mbps), SpeedQuality::good);
    EXPECT_GE(state.result->elapsedMs, 1400);
    EXPECT_LT(state.result->elapsedMs, 3000);
    EXPECT_EQ(changes.count(), 2) << "measuring, then done";

    ASSERT_EQ(server.requests().size(), 4u);
    std::set<QString> indexes;
    std::set<QString> stamps;
    const QRegularExpression target(QStringLiteral("^/__down\\?bytes=25000000&r=(\\d+)-(\\d)$"));
    for (const testing::ReceivedRequest& request : server.requests()) {
        const QRegularExpressionMatch match = target.match(request.target);
        ASSERT_TRUE(match.hasMatch()) << request.target.toStdString();
        stamps.insert(match.captured(1));
        indexes.insert(match.captured(2));
        EXPECT_EQ(request.headers.value("accept-encoding"), QByteArray("identity"));
        EXPECT_EQ(request.headers.value("user-agent"), QByteArray("Brenvik-NetworkDiagnostics"));
        EXPECT_GT(match.captured(1).toLongLong(), 1'700'000'000'000'000) << "microseconds since 1970";
    }
    EXPECT_EQ(indexes, (std::set<QString> { "0", "1", "2", "3" }));
    EXPECT_TRUE(QTest::qWaitFor([&server] { return server.openConnections() == 0; }, 5000)) << "every download was closed";
}

TEST_F(SpeedTestTest, FailuresGiveTheirTexts)
{
    // Only the silent server waits for the stall limit, so only it gets a
    // short one; the others end on their own, and a short limit there would
    // race the four TLS handshakes on a loaded machine.
    struct Case {
        const char* name;
        std::function<SpeedTestAnswer(int)> script;
        std::chrono::milliseconds stallLimit;
        QString expected;
    };
    const Case cases[] = {
        { "503 on one stream", [](int i) { return SpeedTestAnswer { i == 1 ? 503 : 200, std::nullopt, 10'000, false }; }, 30s,
            networkFailureText() },
        { "silence before the first chunk", [](int) { return SpeedTestAnswer { 200, std::nullopt, 0, true }; }, 400ms,
            timeoutFailureText() },
        { "a stream that ends right after its first chunk",
            [](int i) { return SpeedTestAnswer { 200, i == 0 ? std::optional<qint64>(100) : std::nullopt, 0, i != 0 }; }, 30s,
            QStringLiteral("No reliable measurement — the response was too fast or too small to represent the line (cache or "
                           "proxy). Try again.") },
    };
    for (const Case& c : cases) {
        SpeedTestServer server(c.script);
        SpeedTestSettings settings = server.settings();
        settings.stallLimit = c.stallLimit;
        EXPECT_EQ(measuredOnce(settings), (SpeedTestState { SpeedPhase::done, std::nullopt, c.expected })) << c.name;
        EXPECT_TRUE(QTest::qWaitFor([&server] { return server.openConnections() == 0; }, 5000)) << c.name;
    }
}

TEST_F(SpeedTestTest, ConnectionFailuresAndOpenLimit)
{
    // A port where nobody listens any more: refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 closedPort = closed.serverPort();
    closed.close();
    // A server that accepts but never starts TLS: the request is never opened.
    QTcpServer mute;
    ASSERT_TRUE(mute.listen(QHostAddress::LocalHost, 0));
    // The right server, but its certificate not added to the trusted ones.
    SpeedTestServer untrusted([](int) { return SpeedTestAnswer { 200, std::nullopt, 0, false }; });

    // As above, only the case that waits for the limit gets a short one: a
    // refused or untrusted connection ends on its own, after a handshake that
    // a loaded machine can stretch past a short limit.
    struct Case {
        const char* name;
        QUrl endpoint;
        QList<QSslCertificate> trusted;
        std::chrono::milliseconds openLimit;
        QString expected;
    };
    const Case cases[] = {
        { "refused", QUrl(QStringLiteral("https://127.0.0.1:%1").arg(closedPort)), { SpeedTestServer::certificate() }, 30s,
            networkFailureText() },
        { "no handshake", QUrl(QStringLiteral("https://127.0.0.1:%1").arg(mute.serverPort())), { SpeedTestServer::certificate() },
            400ms, timeoutFailureText() },
        { "untrusted certificate", untrusted.settings().endpoint, {}, 30s, networkFailureText() },
    };
    for (const Case& c : cases) {
        SpeedTestSettings settings;
        settings.endpoint = c.endpoint;
        settings.trustedCertificates = c.trusted;
        settings.openLimit = c.openLimit;
        EXPECT_EQ(measuredOnce(settings), (SpeedTestState { SpeedPhase::done, std::nullopt, c.expected })) << c.name;
    }
    EXPECT_TRUE(untrusted.requests().empty()) << "nothing was asked of a server that was not trusted";
}

TEST_F(SpeedTestTest, CancelReturnsToIdleAndDropsWhatFollows)
{
    SpeedTestServer server([](int) { return SpeedTestAnswer { 200, std::nullopt, 20'000, false }; });
    SpeedTestController& controller = controllerFor(server.settings());
    QCoro::Task<void> running = controller.start();
    ASSERT_EQ(controller.state().phase, SpeedPhase::measuring);
    ASSERT_TRUE(QTest::qWaitFor([&server] { return server.requests().size() == 4; }, 10'000));

    QCoro::Task<void> second = controller.start();
    EXPECT_TRUE(second.isReady()) << "a second start while measuring is ignored";

    QSignalSpy changes(&controller, &Holder::changed);
    controller.cancel();
    EXPECT_EQ(controller.state(), SpeedTestState {});
    await(std::move(running));
    EXPECT_EQ(changes.count(), 1) << "nothing is published when the aborted downloads fail";
    EXPECT_EQ(controller.state(), SpeedTestState {});
    EXPECT_TRUE(QTest::qWaitFor([&server] { return server.openConnections() == 0; }, 5000)) << "every download was aborted";
    EXPECT_EQ(server.requests().size(), 4u);

    controller.cancel();
    EXPECT_EQ(changes.count(), 1) << "cancel does nothing while idle";
}

TEST_F(SpeedTestTest, NewStartClearsThePreviousOutcome)
{
    SpeedTestServer server([](int) { return SpeedTestAnswer { 503, std::nullopt, 0, false }; });
    SpeedTestController& controller = controllerFor(server.settings());
    await(controller.start());
    ASSERT_TRUE(controller.state().error);
    const std::size_t firstRun = server.requests().size();
    QCoro::Task<void> again = controller.start();
    EXPECT_EQ(controller.state(), (SpeedTestState { SpeedPhase::measuring, std::nullopt, std::nullopt }));
    await(std::move(again));
    EXPECT_EQ(controller.state().phase, SpeedPhase::done);
    EXPECT_GT(server.requests().size(), firstRun) << "the second test asked again";
}

} // namespace
} // namespace brenvik

#include "base/app_router.h"
#include "hwtest/interactive_test_results.h"
#include "network/internet_reachability.h"
#include "network/network_holders.h"
#include "network/download_speed.h"
#include "network/throughput.h"
#include "network/ui/network_speed_card.h"
#include "network/ui/speed_test_card.h"
#include "network/ui/wifi_section.h"
#include "network/wifi_holders.h"
#include "system/probe_errors.h"
#include "system/failure.h"
#include "ui_kit/ui/gallery_scene.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>

#include <cmath>
#include <functional>
#include <memory>

namespace brenvik {

namespace {

// Lets the simulated machine answer until `done`, a minute at most.
void waitFor(GalleryFrame& frame, const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    frame.settle();
}

// The network page once its snapshot has been taken.
NetworkSnapshotNotifier& openNetworkPage(GalleryFrame& frame)
{
    frame.router().push(QStringLiteral("/details/network"));
    NetworkSnapshotNotifier& snapshot = frame.container().read(networkSnapshotHolder);
    waitFor(frame, [&snapshot] { return !snapshot.state().isLoading() && !snapshot.state().isRefreshing(); });
    return snapshot;
}

void awaitLadder(GalleryFrame& frame, ConnectivityLadderNotifier& ladder)
{
    waitFor(frame, [&ladder] { return ladder.state().phase == LadderPhase::done; });
}

// A line whose traffic swells and ebbs over the minute, read by a clock that
// moves a second per sample; or no counters at all.
struct ScriptedLine {
    bool readable = true;
    std::int64_t nowMs = 0;
    std::uint64_t received = 0;
    std::uint64_t sent = 0;

    void advance()
    {
        nowMs += 1000;
        const double phase = static_cast<double>(nowMs) / 9000.0;
        received += static_cast<std::uint64_t>(3'200'000 + 2'400'000 * std::sin(phase));
        sent += static_cast<std::uint64_t>(420'000 + 260'000 * std::cos(phase * 1.7));
    }
};

// The "Network speed now" card after `seconds` samples of the scripted line.
NetworkSpeedCard* speedCardAfter(GalleryFrame& frame, bool readable, int seconds)
{
    auto line = std::make_shared<ScriptedLine>();
    line->readable = readable;
    AppContainer& container = frame.container();
    // The sampler takes its sources when its first watch begins.
    container.read(throughputCountersSourceHolder).set([line]() -> std::optional<std::vector<InterfaceCounters>> {
        if (!line->readable) {
            return std::nullopt;
        }
        return std::vector<InterfaceCounters> { { 0x8001, line->received, line->sent } };
    });
    container.read(throughputClockHolder).set([line] { return line->nowMs; });
    auto* card = new NetworkSpeedCard(container);
    ThroughputSampler& sampler = container.read(throughputSamplerHolder);
    for (int i = 0; i < seconds; ++i) {
        line->advance();
        sampler.takeSample();
    }
    return card;
}

void saveSpeedTestCard(GalleryFrame& frame, SpeedTestState state, const QString& name)
{
    auto* controller = new SpeedTestController(frame.container(), std::move(state));
    auto* card = new SpeedTestCard(*controller);
    controller->setParent(card);
    frame.savePart(card, name);
}

// The Wi-Fi section once both lists are in, with the first password that
// the machine gives revealed.
void renderWifiSection(GalleryFrame& frame)
{
    AppContainer& container = frame.container();
    SavedWifiProfilesHolder& saved = container.read(savedWifiProfilesHolder);
    NearbyNetworksHolder& nearby = container.read(nearbyNetworksHolder);
    waitFor(frame, [&] { return !saved.state().isLoading() && !nearby.state().isLoading(); });
    if (const auto* profiles = saved.state().valueOrNull()) {
        WifiKeyReveal& reveal = container.read(wifiKeyRevealHolder);
        for (const SavedWifiProfile& profile : *profiles) {
            if (profile.hasPassword) {
                reveal.reveal(profile.name);
                waitFor(frame, [&] { return reveal.entry(profile.name)->status != kRevealPending; });
                break;
            }
        }
    }
    frame.savePart(new WifiSection(container), QStringLiteral("network-wifi"));
}

} // namespace

// The network page of every machine profile before and after a run of the
// connectivity ladder, and once while a run is under way.
void registerNetworkGallery(GalleryRegistry& registry)
{
    registry.addPerMachine(QStringLiteral("network"), [](GalleryFrame& frame) {
        openNetworkPage(frame);
        frame.saveWindow(QStringLiteral("network"));
    });
    registry.addPerMachine(QStringLiteral("network-checked"), [](GalleryFrame& frame) {
        openNetworkPage(frame);
        ConnectivityLadderNotifier& ladder = frame.container().read(connectivityLadderHolder);
        ladder.run();
        awaitLadder(frame, ladder);
        frame.saveWindow(QStringLiteral("network-checked"));
    });
    registry.addPerMachine(QStringLiteral("network-wifi"), renderWifiSection);
    registry.add(QStringLiteral("network-checking"), [](GalleryFrame& frame) {
        openNetworkPage(frame);
        ConnectivityLadderNotifier& ladder = frame.container().read(connectivityLadderHolder);
        ladder.run();
        // One turn lays out the cards that show the run; the simulated
        // machine answers within a few more.
        QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
        frame.saveWidget(frame.window(), QStringLiteral("network-checking"));
        awaitLadder(frame, ladder);
    });

    // The network test after an internet check that got through. A listener
    // on this machine stands for the public resolvers, so the picture needs
    // no network and never waits for the system's connect time-out.
    registry.add(QStringLiteral("tests-network-checked"), [](GalleryFrame& frame) {
        AppContainer& container = frame.container();
        QTcpServer resolver;
        resolver.listen(QHostAddress::LocalHost, 0);
        if (!container.exists(internetReachabilityHolder)) {
            container.overrideWith(internetReachabilityHolder, [port = resolver.serverPort()](AppContainer& c) {
                return std::make_unique<InternetReachabilityNotifier>(c, port);
            });
        }
        auto& targets = container.read(networkTargetsHolder);
        const NetworkTargets kept = targets.value();
        targets.set({ QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.1") });
        frame.router().push(QStringLiteral("/tests"));
        frame.router().push(interactiveTestRoute(InteractiveTestId::network));
        NetworkSnapshotNotifier& snapshot = container.read(networkSnapshotHolder);
        waitFor(frame, [&snapshot] { return !snapshot.state().isLoading() && !snapshot.state().isRefreshing(); });
        auto& reachability = container.read(internetReachabilityHolder);
        [[maybe_unused]] QCoro::Task<void> check = reachability.runCheck();
        waitFor(frame, [&reachability] { return reachability.state().verdict != ConnectivityVerdict::testing; });
        targets.set(kept);
        frame.saveWindow(QStringLiteral("tests-network-checked"));
    });

    registry.add(QStringLiteral("network-speed-now-rates"), [](GalleryFrame& frame) {
        frame.savePart(speedCardAfter(frame, true, 75), QStringLiteral("network-speed-now-rates"));
    });
    registry.add(QStringLiteral("network-speed-now-warming-up"), [](GalleryFrame& frame) {
        frame.savePart(speedCardAfter(frame, true, 0), QStringLiteral("network-speed-now-warming-up"));
    });
    registry.add(QStringLiteral("network-speed-now-unavailable"), [](GalleryFrame& frame) {
        frame.savePart(speedCardAfter(frame, false, 5), QStringLiteral("network-speed-now-unavailable"));
    });
    registry.add(QStringLiteral("network-speed-test-measured"), [](GalleryFrame& frame) {
        saveSpeedTestCard(frame, SpeedTestState { SpeedPhase::done, SpeedTestResult { 94.2, 94'200'000, 8000 }, std::nullopt },
            QStringLiteral("network-speed-test-measured"));
    });
    registry.add(QStringLiteral("network-speed-test-failed"), [](GalleryFrame& frame) {
        const QString error = describeProbeError(std::make_exception_ptr(NetworkError("speed test returned HTTP 503")));
        saveSpeedTestCard(frame, SpeedTestState { SpeedPhase::done, std::nullopt, error }, QStringLiteral("network-speed-test-failed"));
    });
    registry.add(QStringLiteral("network-speed-test-measuring"), [](GalleryFrame& frame) {
        saveSpeedTestCard(frame, SpeedTestState { SpeedPhase::measuring, std::nullopt, std::nullopt },
            QStringLiteral("network-speed-test-measuring"));
    });
}

} // namespace brenvik

#include "base/app_router.h"
#include "network/network_holders.h"
#include "ui_kit/ui/gallery_scene.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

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
}

} // namespace brenvik

#pragma once

#include "base/app_container.h"
#include "base/holder.h"
#include "hwtest/interactive_test_results.h"
#include "scan/device_snapshot.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>

#include <memory>
#include <optional>

namespace brenvik {

class QuickScan;

// Where the current snapshot lives: none before the first scan, loading while
// a scan runs, the snapshot, or the classified failure (a Failure as the
// error). Every successful scan is saved to history in the background, and
// the saved session follows later changes of the hands-on results.
class QuickScanNotifier : public AsyncHolder<std::optional<DeviceSnapshot>> {
public:
    explicit QuickScanNotifier(AppContainer& container);
    ~QuickScanNotifier() override;

    // Runs one scan unless one is running already.
    QCoro::Task<void> ensureScanned();

    // Never fails: a scan that cannot be saved stays on screen all the same.
    QCoro::Task<void> saveToHistory(DeviceSnapshot snapshot);

    // Rewrites the session saved from the last saved scan for new hands-on
    // results; nothing before a scan was saved. Never fails.
    QCoro::Task<void> refreshStoredSummary(InteractiveTestResults results);

    const std::optional<QString>& savedSessionId() const { return m_savedSessionId; }

    // Waits, at most `limit`, for the saves still writing; true once none is.
    // The program calls it on the way out, so a scan that finished just
    // before the window closed still reaches history.
    QCoro::Task<bool> finishSaving(std::chrono::milliseconds limit);

private:
    void invalidateHistory(bool sessionsToo);

    AppContainer& m_container;
    QuickScan& m_scan;
    // Cleared on destruction; background work checks it after every wait.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    // Saves and rewrites still running; they may outlive the notifier.
    std::shared_ptr<int> m_writing = std::make_shared<int>(0);
    std::optional<QString> m_savedSessionId;
    std::optional<DeviceSnapshot> m_savedSnapshot;
};

extern const HolderDef<QuickScanNotifier> quickScanHolder;

} // namespace brenvik

#include "scan/quick_scan_notifier.h"

#include "data/history_holders.h"
#include "scan/quick_scan_service.h"
#include "scan/scan_history.h"
#include "scan/scan_log.h"

#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QTimer>

namespace brenvik {

namespace {

// Counts one write for as long as it runs.
class WriteInFlight {
public:
    explicit WriteInFlight(std::shared_ptr<int> count) : m_count(std::move(count)) { ++*m_count; }
    ~WriteInFlight() { --*m_count; }
    WriteInFlight(const WriteInFlight&) = delete;
    WriteInFlight& operator=(const WriteInFlight&) = delete;

private:
    std::shared_ptr<int> m_count;
};

} // namespace

QuickScanNotifier::QuickScanNotifier(AppContainer& container)
    : m_container(container)
    , m_scan(container.read(quickScanUseCaseHolder))
{
    setState(AsyncValue<std::optional<DeviceSnapshot>>::data(std::nullopt));
    InteractiveTestResultsNotifier& results = container.read(interactiveTestResultsHolder);
    connect(&results, &Holder::changed, this, [this, &results] { refreshStoredSummary(results.value()); });
}

QuickScanNotifier::~QuickScanNotifier()
{
    *m_alive = false;
}

QCoro::Task<void> QuickScanNotifier::ensureScanned()
{
    if (state().isLoading()) {
        co_return;
    }
    setState(AsyncValue<std::optional<DeviceSnapshot>>::loading());
    const std::shared_ptr<bool> alive = m_alive;
    const Result<DeviceSnapshot> result = co_await m_scan.call();
    if (!*alive) {
        co_return;
    }
    if (!result.isSuccess()) {
        setState(AsyncValue<std::optional<DeviceSnapshot>>::error(std::make_exception_ptr(result.failure())));
        co_return;
    }
    setState(AsyncValue<std::optional<DeviceSnapshot>>::data(result.value()));
    // Runs on by itself; the screens do not wait for history.
    saveToHistory(result.value());
}

QCoro::Task<void> QuickScanNotifier::saveToHistory(DeviceSnapshot snapshot)
{
    const std::shared_ptr<bool> alive = m_alive;
    const WriteInFlight writing(m_writing);
    try {
        InteractiveTestResultsNotifier& results = m_container.read(interactiveTestResultsHolder);
        const InteractiveTestResults before = results.value();
        HistoryStore& store = m_container.read(historyStoreHolder);
        const std::optional<QString> id = co_await saveScan(store, snapshot, countInteractiveResults(before));
        if (!*alive) {
            co_return;
        }
        m_savedSessionId = id;
        m_savedSnapshot = id ? std::optional<DeviceSnapshot>(std::move(snapshot)) : std::nullopt;
        invalidateHistory(false);
        if (!(results.value() == before)) {
            co_await refreshStoredSummary(results.value());
        }
    } catch (...) {
        qCWarning(lcScan) << "the scan was not saved to history:" << describeError(std::current_exception());
    }
}

QCoro::Task<void> QuickScanNotifier::refreshStoredSummary(InteractiveTestResults results)
{
    if (!m_savedSessionId || !m_savedSnapshot) {
        co_return;
    }
    const std::shared_ptr<bool> alive = m_alive;
    const WriteInFlight writing(m_writing);
    try {
        HistoryStore& store = m_container.read(historyStoreHolder);
        co_await refreshSessionSummary(store, *m_savedSessionId, *m_savedSnapshot, countInteractiveResults(results));
        if (!*alive) {
            co_return;
        }
        invalidateHistory(true);
    } catch (...) {
        qCWarning(lcScan) << "the saved scan was not updated:" << describeError(std::current_exception());
    }
}

QCoro::Task<bool> QuickScanNotifier::finishSaving(std::chrono::milliseconds limit)
{
    const std::shared_ptr<int> writing = m_writing;
    QElapsedTimer waited;
    waited.start();
    while (*writing > 0) {
        if (waited.elapsed() >= limit.count()) {
            qCWarning(lcScan) << "a scan was still being written to history when the wait ended";
            co_return false;
        }
        QTimer tick;
        tick.setSingleShot(true);
        tick.start(20);
        co_await tick;
    }
    co_return true;
}

void QuickScanNotifier::invalidateHistory(bool sessionsToo)
{
    if (m_container.exists(deviceHistoryHolder)) {
        m_container.read(deviceHistoryHolder).invalidate();
    }
    if (sessionsToo) {
        m_container.forEachCreated(deviceSessionsHolder, [](DeviceSessionsHolder& sessions) { sessions.invalidate(); });
    }
}

const HolderDef<QuickScanNotifier> quickScanHolder { "quickScan",
    [](AppContainer& container) { return std::make_unique<QuickScanNotifier>(container); } };

} // namespace brenvik

#include "base/app_localizations.h"
#include "base/app_router.h"
#include "cleanup/cleaner_notifier.h"
#include "cleanup/quarantine_runs_notifier.h"
#include "cleanup/ui/cleaner_dialog.h"
#include "cleanup/ui/cleanup_result_view.h"
#include "cleanup/ui/item_selection_dialog.h"
#include "cleanup/ui/quarantine_page.h"
#include "cleanup/ui/safe_cleanup_page.h"
#include "system/completion.h"
#include "ui_kit/ui/gallery_scene.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QWidget>

#include <functional>

namespace brenvik {

namespace {

constexpr std::int64_t kOneMB = 1024 * 1024;

void settleUntil(GalleryFrame& frame, const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    frame.settle();
}

// The machine's own services, with a walk that reports three categories and
// then waits until the scene lets it go on.
class HeldScanServices final : public CleanerServices {
public:
    HeldScanServices(std::unique_ptr<CleanerServices> inner, std::shared_ptr<Completion<std::monostate>> gate)
        : m_inner(std::move(inner)), m_gate(std::move(gate)) {}

    bool isElevated() override { return m_inner->isElevated(); }
    QCoro::Task<QSet<QString>> runningBrowsers() override { return m_inner->runningBrowsers(); }
    QCoro::Task<JunkScanResult> scanAll(BackgroundScan& scan, std::function<void()> progress) override
    {
        for (int i = 0; i < 3; ++i) {
            progress();
        }
        const std::shared_ptr<Completion<std::monostate>> gate = m_gate;
        co_await gate->wait();
        co_return co_await m_inner->scanAll(scan, [] {});
    }
    QCoro::Task<RestorePointResult> createRestorePoint() override { return m_inner->createRestorePoint(); }
    QCoro::Task<std::optional<std::int64_t>> readFreeSpace() override { return m_inner->readFreeSpace(); }
    QStringList rootsFor(CleanCategoryId id) override { return m_inner->rootsFor(id); }
    QCoro::Task<CleanupOutcome> runCleanup(QStringList roots, std::optional<std::int64_t> freeBefore, StopCheck stop,
        std::vector<CleanItem> items, CleanupProgress progress, bool useQuarantine) override
    {
        return m_inner->runCleanup(std::move(roots), freeBefore, std::move(stop), std::move(items), std::move(progress), useQuarantine);
    }
    QCoro::Task<void> recordLog(CleanupOutcome outcome) override { return m_inner->recordLog(std::move(outcome)); }
    QCoro::Task<int> purgeExpiredQuarantineRuns() override { return m_inner->purgeExpiredQuarantineRuns(); }

private:
    std::unique_ptr<CleanerServices> m_inner;
    std::shared_ptr<Completion<std::monostate>> m_gate;
};

// The default machine runs without administrator rights: the notice and the
// five categories that need them, over the junk its profile seeds.
void saveCleanerTab(GalleryFrame& frame)
{
    // A container of the scene's own, whose cleaner walks only when told;
    // the machine's services come from the frame's.
    auto gate = std::make_shared<Completion<std::monostate>>();
    AppContainer own;
    own.overrideWith(cleanerHolder, [gate, &frame](AppContainer&) {
        return std::make_unique<CleanerNotifier>(std::make_unique<HeldScanServices>(systemCleanerServices(frame.container()), gate));
    });
    CleanerNotifier& cleaner = own.read(cleanerHolder);
    auto* page = new SafeCleanupPage(own, &frame.window());
    page->setGeometry(frame.window().rect());
    page->show();
    page->raise();
    settleUntil(frame, [&cleaner] { return cleaner.state().progressDone == 3; });
    frame.saveWidget(*page, QStringLiteral("cleaner-scanning"));
    gate->complete({});
    settleUntil(frame, [&cleaner] { return cleaner.state().phase == CleanerPhase::scanned; });
    cleaner.setExclusions(CleanCategoryId::userTemp, { QStringLiteral("C:\\Users\\Omar\\AppData\\Local\\Temp\\~DF3A1B.tmp") });
    frame.settle();
    frame.saveWidget(*page, QStringLiteral("cleaner-scanned"));
    delete page;
}

std::vector<CleanItem> sampleItems()
{
    const QString longFolder = QStringLiteral("C:\\Users\\Omar\\AppData\\Local\\Temp\\") + QString(12, QLatin1Char('x'))
        + QStringLiteral("\\build-cache\\intermediate\\objects\\release\\x64\\") + QString(140, QLatin1Char('n')) + QStringLiteral(".obj");
    const QDateTime modified(QDate(2025, 3, 7), QTime(9, 5));
    return {
        { CleanCategoryId::userTemp, QStringLiteral("C:\\Users\\Omar\\AppData\\Local\\Temp\\chrome_installer"), 160 * 1024, true, modified },
        { CleanCategoryId::userTemp, QStringLiteral("C:\\Users\\Omar\\AppData\\Local\\Temp\\ملفات مؤقتة\\تقرير.tmp"), 48 * 1024, false, modified },
        { CleanCategoryId::userTemp, longFolder, 12 * 1024, false, std::nullopt },
        { CleanCategoryId::userTemp, QStringLiteral("C:\\Users\\Omar\\AppData\\Local\\Temp\\~DF3A1B.tmp"), 2 * kOneMB, false, modified },
    };
}

CleanerState finishedState(bool stopped, bool quarantine)
{
    CleanerState state;
    state.phase = CleanerPhase::done;
    CleanupOutcome outcome;
    outcome.usedQuarantine = quarantine;
    outcome.stopped = stopped;
    outcome.processedCount = stopped ? 41 : 128;
    (quarantine ? outcome.quarantinedBytes : outcome.deletedBytes) = stopped ? 310 * kOneMB : 1450 * kOneMB;
    if (stopped) {
        outcome.skips = { { SkipReason::locked, 3 }, { SkipReason::vanished, 1 }, { SkipReason::notAllowed, 1 } };
        outcome.freeBytesBefore = 48'000 * kOneMB;
        outcome.freeBytesAfter = 47'900 * kOneMB;
        state.restorePointResult = RestorePointResult { RestorePointStatus::frequencyLimit };
    } else {
        outcome.freeBytesBefore = 48'000 * kOneMB;
        outcome.freeBytesAfter = 48'010 * kOneMB;
        state.restorePointResult = RestorePointResult { RestorePointStatus::created };
    }
    if (quarantine) {
        outcome.runFolder = QStringLiteral("C:\\ProgramData\\Brenvik\\Quarantine\\2025-03-07T09-05-00-000000");
    }
    state.outcome = outcome;
    return state;
}

std::vector<QuarantineRun> sampleRuns()
{
    const MicroTime now = MicroTime::now();
    QuarantineRun newer;
    newer.path = QStringLiteral("C:\\ProgramData\\Brenvik\\Quarantine\\new");
    newer.createdAt = now - std::chrono::hours(2);
    newer.entries = {
        { QStringLiteral("000001_a"), QStringLiteral("C:\\Users\\Omar\\AppData\\Local\\Temp\\chrome_installer"), 160 * 1024, true,
            QStringLiteral("userTemp") },
        { QStringLiteral("000002_b"), QStringLiteral("C:\\Users\\Omar\\AppData\\Local\\Temp\\setup_log_2024.txt"), 48 * 1024, false,
            QStringLiteral("userTemp") },
        { QStringLiteral("000003_c"), QStringLiteral("C:\\Users\\Omar\\AppData\\Local\\CrashDumps\\Teams.exe.4812.dmp"), 240 * 1024, false,
            QStringLiteral("crashDumps") },
    };
    QuarantineRun older;
    older.path = QStringLiteral("C:\\ProgramData\\Brenvik\\Quarantine\\old");
    older.createdAt = now - std::chrono::hours(6 * 24 + 20);
    older.entries = { { QStringLiteral("000001_d"), QStringLiteral("C:\\Users\\Omar\\AppData\\Local\\Microsoft\\Windows\\Explorer\\thumbcache_256.db"),
        64 * 1024, false, QStringLiteral("thumbnailCache") } };
    return { newer, older };
}

void saveQuarantine(GalleryFrame& frame, const std::vector<QuarantineRun>& runs, const QString& name, bool expand)
{
    QuarantineRunsNotifier& holder = frame.container().read(quarantineRunsHolder);
    settleUntil(frame, [&holder] { return !holder.state().isLoading(); });
    holder.setState(AsyncValue<std::vector<QuarantineRun>>::data(runs));
    frame.router().push(QStringLiteral("/details/quarantine"));
    frame.settle();
    if (expand) {
        for (QuarantinePage* page : frame.window().findChildren<QuarantinePage*>()) {
            if (page->isVisible() && !page->cards().isEmpty()) {
                page->cards().front()->setExpanded(true);
            }
        }
        frame.settle();
    }
    frame.saveWindow(name);
    frame.router().pop();
}

} // namespace

void registerCleanerGallery(GalleryRegistry& registry)
{
    registry.add(QStringLiteral("cleaner-tab"), saveCleanerTab);
    registry.add(QStringLiteral("cleaner-item-selection"), [](GalleryFrame& frame) {
        frame.saveDialog(new ItemSelectionDialog(CleanCategoryId::userTemp, sampleItems(),
                             { QStringLiteral("C:\\Users\\Omar\\AppData\\Local\\Temp\\~DF3A1B.tmp") }, &frame.window()),
            QStringLiteral("cleaner-item-selection"));
    });
    registry.add(QStringLiteral("cleaner-dialogs"), [](GalleryFrame& frame) {
        frame.saveDialog(confirmCleanupDialog(128, 1450 * kOneMB, true, std::nullopt, &frame.window()), QStringLiteral("cleaner-confirm"));
        frame.saveDialog(confirmCleanupDialog(128, 41'000 * kOneMB, true,
                             frame.container().read(cleanerHolder).state().useQuarantine
                                 ? std::optional<QString>(localizationOf(&frame.window()).cleanerQuarantineSpaceWarning())
                                 : std::nullopt,
                             &frame.window()),
            QStringLiteral("cleaner-confirm-warning"));
        frame.saveDialog(confirmCleanupDialog(128, 1450 * kOneMB, false, std::nullopt, &frame.window()), QStringLiteral("cleaner-confirm-permanent"));
        frame.saveDialog(permanentDeletionDialog(128, 1450 * kOneMB, &frame.window()), QStringLiteral("cleaner-permanent"));
        frame.saveDialog(restorePointFailedDialog({ RestorePointStatus::frequencyLimit }, true, &frame.window()),
            QStringLiteral("cleaner-restore-point-quarantine"));
        frame.saveDialog(restorePointFailedDialog({ RestorePointStatus::needsAdmin }, false, &frame.window()),
            QStringLiteral("cleaner-restore-point-permanent"));
        frame.saveDialog(emptyRecycleBinDialog(&frame.window()), QStringLiteral("cleaner-recycle-bin"));
    });
    registry.add(QStringLiteral("cleaner-result"), [](GalleryFrame& frame) {
        frame.savePart(new CleanupResultView(frame.container(), finishedState(true, true)), QStringLiteral("cleaner-result-stopped"));
        frame.savePart(new CleanupResultView(frame.container(), finishedState(false, true)), QStringLiteral("cleaner-result-complete"));
        frame.savePart(new CleanupResultView(frame.container(), finishedState(false, false)), QStringLiteral("cleaner-result-permanent"));
    });
    registry.add(QStringLiteral("quarantine-states"), [](GalleryFrame& frame) {
        saveQuarantine(frame, {}, QStringLiteral("quarantine-empty"), false);
        saveQuarantine(frame, sampleRuns(), QStringLiteral("quarantine-two-runs"), true);
    });
}

} // namespace brenvik

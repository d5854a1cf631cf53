#include "cleanup/cleaner_texts.h"

#include "base/app_localizations.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using std::chrono::hours;
using std::chrono::minutes;

const MicroTime kTextsNow = MicroTime::fromMicrosecondsSinceEpoch(1'750'000'000'000'000);

QuarantineRun run(const QString& path, std::vector<std::int64_t> sizes, MicroTime createdAt = kTextsNow)
{
    QuarantineRun r;
    r.path = path;
    r.createdAt = createdAt;
    for (const std::int64_t size : sizes) {
        r.entries.push_back(QuarantineEntry { QStringLiteral("000001_x"), QStringLiteral("C:\\x"), size, false, QStringLiteral("userTemp") });
    }
    return r;
}

TEST(QuarantineTexts, RetentionCountsWholeDaysLeft)
{
    const EnglishLocalizations en;
    const std::pair<std::chrono::microseconds, QString> cases[] = {
        { hours(0), QStringLiteral("auto-deleted in 7 days") },
        { hours(23), QStringLiteral("auto-deleted in 7 days") },
        { hours(24), QStringLiteral("auto-deleted in 6 days") },
        { hours(6 * 24 + 23), QStringLiteral("auto-deleted in 1 day") },
        { hours(7 * 24), QStringLiteral("retention period ended") },
        { hours(30 * 24), QStringLiteral("retention period ended") },
    };
    for (const auto& [age, text] : cases) {
        EXPECT_EQ(retentionText(kTextsNow - age, kTextsNow, en), text) << age.count();
    }
    EXPECT_EQ(runSubtitle(run(QStringLiteral("C:\\q\\r"), { 0 }), kTextsNow, en), QStringLiteral("1 item — 0 B — auto-deleted in 7 days"));
    const ArabicLocalizations ar;
    EXPECT_EQ(retentionText(kTextsNow - hours(6 * 24 + 23), kTextsNow, ar), ar.autoDeleteDaysMessage(1));
    EXPECT_EQ(retentionText(kTextsNow - hours(8 * 24), kTextsNow, ar), ar.quarantineRetentionEnded());
}

TEST(QuarantineTexts, TheRestoreMessageNamesOnlyWhatHappened)
{
    const EnglishLocalizations en;
    const std::pair<RestoreReport, QString> cases[] = {
        { { 0, 0, 0, 0 }, QStringLiteral("Nothing to restore") },
        { { 0, 2, 0, 0 }, QStringLiteral("Restored no items — 2 skipped because a file already exists at that path") },
        { { 3, 1, 0, 0 }, QStringLiteral("Restored 3 items — 1 skipped because a file already exists at that path") },
        { { 1, 0, 0, 0 }, QStringLiteral("Restored 1 item") },
        { { 2, 0, 1, 4 }, QStringLiteral("Restored 2 items — 1 rejected as outside the allowed paths — 4 failed") },
    };
    for (const auto& [report, text] : cases) {
        EXPECT_EQ(restoreMessage(report, en), text);
    }
}

TEST(QuarantineTexts, SummaryAndFolder)
{
    const EnglishLocalizations en;
    const std::vector<QuarantineRun> runs { run(QStringLiteral("C:\\ProgramData\\Brenvik\\Quarantine\\new"), { 1024, 1024 }),
        run(QStringLiteral("C:\\ProgramData\\Brenvik\\Quarantine\\old"), { 1024 }) };
    EXPECT_EQ(quarantineSummaryTitle(runs, en), QStringLiteral("2 runs — 3 items (3.0 KB)"));
    EXPECT_EQ(quarantineSummaryTitle({ runs[1] }, en), QStringLiteral("1 run — 1 item (1.0 KB)"));
    EXPECT_EQ(quarantineFolderOf(runs), QStringLiteral("C:\\ProgramData\\Brenvik\\Quarantine"));
    EXPECT_EQ(quarantineFolderOf({ run(QStringLiteral("/tmp/q/run"), { 1 }) }), QStringLiteral("/tmp/q"));
    EXPECT_EQ(quarantineFolderOf({ run(QStringLiteral("\\run"), { 1 }) }), QStringLiteral("\\run"));
    EXPECT_EQ(quarantineFolderOf({}), QString());
}

TEST(CleanerTexts, TheCleanerPageSentences)
{
    const EnglishLocalizations en;
    EXPECT_EQ(selectedSummary(0, 0, en), QStringLiteral("Selected: 0 B in no items"));
    EXPECT_EQ(categorySubtitle(CleanCategoryId::thumbnailCache, 3, en),
        QStringLiteral("Rebuilt automatically when needed — 3 items excluded manually"));
    EXPECT_EQ(categorySubtitle(CleanCategoryId::thumbnailCache, 0, en), QStringLiteral("Rebuilt automatically when needed"));
    EXPECT_EQ(willCleanSummary(2, 5, 2048, en), QStringLiteral("Will clean 2 of 5 items (2.0 KB)"));
    EXPECT_EQ(progressLine(true, 0, 10, en), QStringLiteral("Scanning: 0 of 10"));
    EXPECT_EQ(progressLine(false, 4, 9, en), QStringLiteral("Cleaning: 4 of 9"));
    EXPECT_EQ(progressFraction(5, 0), 0.0);
    EXPECT_EQ(progressFraction(12, 10), 1.0);
    EXPECT_EQ(progressFraction(5, 10), 0.5);
    EXPECT_EQ(itemsWithSize(1, 0, en), QStringLiteral("1 item (0 B)"));

    CategoryScanResult browsers;
    browsers.unavailableReason = CategoryUnavailableReason::appRunning;
    EXPECT_EQ(unavailableReasonText(browsers, en), QStringLiteral("Close the app using these files first"));
    browsers.detail = QStringLiteral("Chrome, Edge");
    EXPECT_EQ(unavailableReasonText(browsers, en), QStringLiteral("Close Chrome, Edge first"));
    browsers.unavailableReason.reset();
    EXPECT_EQ(unavailableReasonText(browsers, en), QString());
}

} // namespace
} // namespace brenvik

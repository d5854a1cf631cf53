#include "history/session_summary.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;

ScanSession storedAs(std::string summaryJson)
{
    ScanSession session;
    session.id = u"s1"_s;
    session.summaryJson = std::move(summaryJson);
    return session;
}

TEST(SessionSummary, UnreadableRecordsGiveDefaultsOrNone)
{
    const ScanSummary defaults;
    for (const char* stored : {
             "",
             "not json",
             "{\"score\": 80",
             "[{\"score\": 80}]",
             "\"text\"",
             "42",
             "null",
             R"({"ramTotalBytes": "17179869184"})",
             R"({"disks": [{"healthPercent": 80}, "ssd"]})",
             R"({"criticalIssues": {"code": "failingDisk"}})",
         }) {
        SCOPED_TRACE(stored);
        const ScanSession session = storedAs(stored);
        EXPECT_EQ(sessionSummary(session), defaults);
        EXPECT_EQ(sessionSummary(session).batteryCount, 1);
        EXPECT_EQ(sessionSummaryOrNull(session), std::nullopt);
        EXPECT_EQ(sessionWeakestDiskHealth(session), std::nullopt);
        EXPECT_EQ(session.summaryJson, stored);
    }
}

TEST(SessionSummary, ReadableRecordsAreReadByTheSummaryReader)
{
    const ScanSession session = storedAs(R"({"manufacturer": "Dell Inc.", "ramTotalBytes": 8589934592, "score": 77,
        "disks": [{"verdict": "healthy", "healthPercent": 91}, {"verdict": "warning", "healthPercent": 62.5},
                  {"verdict": "unmeasured"}],
        "parts": [], "criticalIssues": ["Hinge cracked", {"code": "nothingKnown"}]})");
    const std::optional<ScanSummary> read = sessionSummaryOrNull(session);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->manufacturer, u"Dell Inc."_s);
    EXPECT_EQ(read->ramTotalBytes, 8589934592);
    EXPECT_EQ(read->score, 77);
    EXPECT_EQ(read->disks.size(), 3u);
    EXPECT_FALSE(read->parts);
    EXPECT_EQ(read->criticalIssues, std::vector<CriticalIssue> { CriticalIssue::legacy(u"Hinge cracked"_s) });
    EXPECT_EQ(sessionSummary(session), *read);
    EXPECT_EQ(sessionWeakestDiskHealth(session), 62);
}

TEST(SessionSummary, WeakestDiskHealth)
{
    const struct {
        const char* stored;
        std::optional<std::int64_t> health;
    } cases[] = {
        { R"({"disks": [{"healthPercent": 70}, {"healthPercent": 70}, {"healthPercent": 99}]})", 70 },
        { R"({"disks": [{"healthPercent": null}, {"healthPercent": 0}]})", 0 },
        { R"({"disks": [{"verdict": "unmeasured"}]})", std::nullopt },
        { R"({"disks": []})", std::nullopt },
        { R"({})", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(sessionWeakestDiskHealth(storedAs(c.stored)), c.health);
    }
}

} // namespace
} // namespace brenvik

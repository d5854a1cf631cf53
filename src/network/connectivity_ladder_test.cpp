#include "network/connectivity_ladder.h"
#include "system/probe_errors.h"
#include "testing/test_support.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

LadderResult parsedLadder(const char* reply)
{
    return parseLadderResult(Json::parse(reply));
}

TEST(ConnectivityLadder, ReadsTheProbeReply)
{
    const LadderResult result = parsedLadder(R"({
        "gateway": {"sent": 4, "received": 4, "avgMs": 3.5},
        "public": {"sent": "4", "received": "3", "avgMs": "14.25"},
        "dns": {"ok": true, "ms": 18, "resolvedIp": " 142.250.185.227 "},
        "http": {"ok": true, "statusCode": 204, "ms": 95}
    })");
    EXPECT_EQ(result.gateway, (PingStats { 4, 4, 3.5 }));
    EXPECT_EQ(result.publicTarget, (PingStats { 4, 3, 14.25 })) << "numbers sent as text";
    EXPECT_TRUE(result.dnsOk);
    EXPECT_EQ(result.dnsMs, 18);
    EXPECT_EQ(result.resolvedIp, QStringLiteral("142.250.185.227"));
    EXPECT_TRUE(result.websiteOk);
    EXPECT_EQ(result.websiteStatusCode, 204);
    EXPECT_EQ(result.websiteMs, 95);
}

TEST(ConnectivityLadder, MissingOrMalformedPartsGiveNoneAndFalse)
{
    const LadderResult nothing = parsedLadder("{}");
    EXPECT_EQ(nothing, LadderResult {});

    const LadderResult odd = parsedLadder(R"({
        "gateway": null, "public": {}, "dns": "broken", "http": [{"ok": true, "statusCode": 204}]
    })");
    EXPECT_EQ(odd.gateway, std::nullopt) << "no gateway was tried";
    EXPECT_EQ(odd.publicTarget, std::nullopt) << "an empty object is no statistics";
    EXPECT_FALSE(odd.dnsOk);
    EXPECT_FALSE(odd.websiteOk);
    EXPECT_EQ(odd.websiteStatusCode, std::nullopt);

    const LadderResult zeros = parsedLadder(R"({
        "gateway": {"sent": 4, "received": 0, "avgMs": 0},
        "dns": {"ok": "True", "ms": 0, "resolvedIp": ""},
        "http": {"ok": true, "statusCode": 0, "ms": 0}
    })");
    EXPECT_EQ(zeros.gateway, (PingStats { 4, 0, std::nullopt })) << "a mean of 0 is no time";
    EXPECT_TRUE(zeros.dnsOk);
    EXPECT_EQ(zeros.dnsMs, std::nullopt);
    EXPECT_FALSE(zeros.websiteOk) << "ok without the 204 status does not count";
    EXPECT_EQ(zeros.websiteStatusCode, std::nullopt);
    EXPECT_EQ(zeros.websiteMs, std::nullopt);
}

TEST(ConnectivityLadder, OnlyAnEmpty204AnswerIsAWorkingWebsite)
{
    const std::pair<const char*, bool> cases[] = {
        { R"({"http": {"ok": true, "statusCode": 204}})", true },
        { R"({"http": {"ok": true, "statusCode": "204"}})", true },
        { R"({"http": {"ok": true, "statusCode": 200}})", false },
        { R"({"http": {"ok": false, "statusCode": 204}})", false },
        { R"({"http": {"ok": true, "statusCode": 302}})", false },
    };
    for (const auto& [reply, ok] : cases) {
        EXPECT_EQ(parsedLadder(reply).websiteOk, ok) << reply;
    }
}

TEST(ConnectivityLadder, PingStatsFromAnEmptyObjectIsAFormatError)
{
    try {
        PingStats::fromJson(Json::object());
        ADD_FAILURE() << "expected a format error";
    } catch (const FormatError& error) {
        EXPECT_STREQ(error.what(), "PingStats.fromJson: empty payload");
    }
}

TEST(ConnectivityLadder, LossPercent)
{
    EXPECT_DOUBLE_EQ((PingStats { 0, 0, std::nullopt }).lossPercent(), 100.0) << "nothing sent counts as all lost";
    EXPECT_DOUBLE_EQ((PingStats { 4, 4, 3.0 }).lossPercent(), 0.0);
    EXPECT_DOUBLE_EQ((PingStats { 4, 1, 3.0 }).lossPercent(), 75.0);
    EXPECT_NEAR((PingStats { 3, 2, 3.0 }).lossPercent(), 33.333, 0.001);
}

TEST(ConnectivityLadder, LinkQuality)
{
    struct Case {
        PingStats stats;
        LinkQuality quality;
    };
    const Case cases[] = {
        { { 4, 4, 12.5 }, LinkQuality::excellent },
        { { 4, 4, 19.99 }, LinkQuality::excellent },
        { { 4, 4, 20.0 }, LinkQuality::good },
        { { 4, 4, 59.9 }, LinkQuality::good },
        { { 4, 4, 60.0 }, LinkQuality::fair },
        { { 4, 4, 149.0 }, LinkQuality::fair },
        { { 4, 4, 150.0 }, LinkQuality::poor },
        { { 3, 2, 12.5 }, LinkQuality::poor },
        { { 4, 3, 12.5 }, LinkQuality::excellent },
        { { 4, 4, std::nullopt }, LinkQuality::poor },
        { { 4, 0, std::nullopt }, LinkQuality::poor },
        { { 0, 0, 5.0 }, LinkQuality::poor },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(linkQualityOf(c.stats), c.quality)
            << c.stats.sent << " sent, " << c.stats.received << " received, " << c.stats.avgMs.value_or(0) << " ms";
    }
}

TEST(ConnectivityLadder, FormatLadderMs)
{
    const std::pair<std::optional<double>, const char*> cases[] = {
        { std::nullopt, "-" },
        { 9.94, "9.9" },
        { 3.46, "3.5" },
        { 0.4, "0.4" },
        { 10.4, "10" },
        { 12.6, "13" },
        { 10.0, "10" },
        { 148.5, "149" },
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(formatLadderMs(value), QString::fromLatin1(text)) << value.value_or(-1);
    }
}

} // namespace
} // namespace brenvik

#include "network/connectivity_ladder.h"

#include "base/formatters.h"
#include "system/json_readers.h"
#include "system/probe_errors.h"

#include <cmath>

namespace brenvik {

namespace {

std::optional<PingStats> pingStatsOf(const Json& value)
{
    const Json map = parseStringMap(value);
    return map.empty() ? std::nullopt : std::optional<PingStats>(PingStats::fromJson(map));
}

} // namespace

PingStats PingStats::fromJson(const Json& map)
{
    if (map.empty()) {
        throw FormatError("PingStats.fromJson: empty payload");
    }
    return PingStats {
        parseLenientInt(jsonField(map, "sent")),
        parseLenientInt(jsonField(map, "received")),
        parseNonZeroDouble(jsonField(map, "avgMs")),
    };
}

double PingStats::lossPercent() const
{
    if (sent == 0) {
        return 100.0;
    }
    return static_cast<double>(sent - received) * 100.0 / static_cast<double>(sent);
}

LadderResult parseLadderResult(const Json& reply)
{
    const Json dns = parseStringMap(jsonField(reply, "dns"));
    const Json http = parseStringMap(jsonField(reply, "http"));
    LadderResult result;
    result.gateway = pingStatsOf(jsonField(reply, "gateway"));
    result.publicTarget = pingStatsOf(jsonField(reply, "public"));
    result.dnsOk = parseLenientBool(jsonField(dns, "ok"));
    result.dnsMs = jsonNonZeroInt(jsonField(dns, "ms"));
    result.resolvedIp = jsonText(jsonField(dns, "resolvedIp"));
    result.websiteStatusCode = jsonNonZeroInt(jsonField(http, "statusCode"));
    result.websiteOk = parseLenientBool(jsonField(http, "ok")) && result.websiteStatusCode == 204;
    result.websiteMs = jsonNonZeroInt(jsonField(http, "ms"));
    return result;
}

LinkQuality linkQualityOf(const PingStats& stats)
{
    if (stats.received <= 0 || stats.lossPercent() >= 33 || !stats.avgMs) {
        return LinkQuality::poor;
    }
    if (*stats.avgMs < 20) {
        return LinkQuality::excellent;
    }
    if (*stats.avgMs < 60) {
        return LinkQuality::good;
    }
    if (*stats.avgMs < 150) {
        return LinkQuality::fair;
    }
    return LinkQuality::poor;
}

QString formatLadderMs(std::optional<double> value)
{
    if (!value) {
        return QStringLiteral("-");
    }
    return formatFixed(*value, *value < 10 ? 1 : 0);
}

} // namespace brenvik

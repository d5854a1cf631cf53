#pragma once

#include "base/json.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace brenvik {

// Echo statistics toward one target.
struct PingStats {
    std::int64_t sent = 0;
    std::int64_t received = 0;
    // Mean round trip in milliseconds; a mean of 0 counts as none.
    std::optional<double> avgMs;

    // Throws FormatError "PingStats.fromJson: empty payload" for an empty object.
    static PingStats fromJson(const Json& map);
    // 100 when nothing was sent.
    double lossPercent() const;

    bool operator==(const PingStats&) const = default;
};

// What the ladder found: the router, a public address, one name resolution
// and one web request.
struct LadderResult {
    std::optional<PingStats> gateway;
    std::optional<PingStats> publicTarget;
    bool dnsOk = false;
    std::optional<std::int64_t> dnsMs;
    QString resolvedIp;
    // Only an empty 204 answer counts: anything else came from something in between.
    bool websiteOk = false;
    std::optional<std::int64_t> websiteMs;
    std::optional<std::int64_t> websiteStatusCode;

    bool operator==(const LadderResult&) const = default;
};

// Reads the ladder probe's reply object leniently: missing statistics give
// none, a missing "dns" or "http" object false and none.
LadderResult parseLadderResult(const Json& reply);

enum class LinkQuality { excellent, good, fair, poor };

LinkQuality linkQualityOf(const PingStats& stats);

// "-" for none; one decimal below 10 ("9.9"), else whole ("10").
QString formatLadderMs(std::optional<double> value);

enum class LadderPhase { idle, running, done };

struct ConnectivityLadderState {
    LadderPhase phase = LadderPhase::idle;
    std::optional<LadderResult> result;
    std::optional<QString> error;

    bool operator==(const ConnectivityLadderState&) const = default;
};

} // namespace brenvik

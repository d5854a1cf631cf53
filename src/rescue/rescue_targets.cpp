#include "rescue/rescue_targets.h"

#include "system/json_readers.h"
#include "system/probe_errors.h"

#include <chrono>

namespace brenvik {

namespace {
constexpr auto kTargetsTimeout = std::chrono::seconds(20);
const QString kTargetsScript = QStringLiteral("assets/scripts/probes/rescue_targets.ps1");
} // namespace

std::vector<RescueTarget> parseRescueTargets(const Json& reply)
{
    if (!reply.is_object()) {
        throw FormatError("rescue_targets.ps1 did not return an object");
    }
    std::vector<RescueTarget> targets;
    const auto found = reply.find("targets");
    if (found == reply.end()) {
        return targets;
    }
    for (const Json& item : parseMapList(*found)) {
        const auto read = [&item](const char* key) { return item.contains(key) ? item.at(key) : Json(); };
        RescueTarget target {
            .driveLetter = jsonText(read("driveLetter")),
            .label = jsonText(read("label")),
            .removable = parseLenientInt(read("driveType")) == 2,
            .isSystem = parseLenientBool(read("isSystem")),
            .freeBytes = parseLenientInt(read("freeBytes")),
            .sameDiskAsSystem = parseLenientBool(read("sameDiskAsSystem")),
        };
        if (!target.isSystem) {
            targets.push_back(std::move(target));
        }
    }
    return targets;
}

QCoro::Task<std::vector<RescueTarget>> readRescueTargets(SystemQueryService& service)
{
    const Json reply = co_await service.runScript(kTargetsScript, {}, kTargetsTimeout);
    co_return parseRescueTargets(reply);
}

} // namespace brenvik

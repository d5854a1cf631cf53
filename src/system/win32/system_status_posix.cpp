#include "system/win32/machine_profile_posix.h"
#include "system/win32/system_status.h"

namespace brenvik::win32 {

namespace {

const nlohmann::json* section(const nlohmann::json& facts, const char* name)
{
    if (!facts.is_object()) {
        return nullptr;
    }
    const auto it = facts.find(name);
    return it != facts.end() && it->is_object() ? &*it : nullptr;
}

} // namespace

std::optional<GlobalMemoryStatus> readGlobalMemoryStatus()
{
    const nlohmann::json facts = simulatedWindowsFacts();
    const nlohmann::json* memory = section(facts, "memoryStatus");
    if (memory == nullptr) {
        return std::nullopt;
    }
    try {
        return GlobalMemoryStatus { memory->at("memoryLoad").get<std::uint32_t>(), memory->at("totalPhys").get<std::uint64_t>(),
            memory->at("availPhys").get<std::uint64_t>() };
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

std::optional<SystemPowerStatus> readSystemPowerStatus()
{
    const nlohmann::json facts = simulatedWindowsFacts();
    const nlohmann::json* power = section(facts, "powerStatus");
    if (power == nullptr) {
        return std::nullopt;
    }
    try {
        return SystemPowerStatus { power->at("acLineStatus").get<std::uint8_t>(),
            power->at("batteryLifePercent").get<std::uint8_t>(), power->at("systemStatusFlag").get<std::uint8_t>(),
            power->at("batteryLifeTime").get<std::uint32_t>() };
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

} // namespace brenvik::win32

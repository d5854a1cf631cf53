#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// What the Linux host under Wine says about itself through /proc and /sys
// (drive Z: is the host's root). These are the independent answers the
// library's readings are checked against; on Windows they are absent and the
// checks that need them are skipped.
namespace brenvik::native::host {

bool available();

// A field of the first processor in /proc/cpuinfo ("model name", "vendor_id", ...).
std::optional<std::string> cpuField(const std::string& name);
bool hasCpuFlag(const std::string& flag);

struct ByteCounts {
    std::uint64_t received = 0;
    std::uint64_t sent = 0;
};
// /proc/net/dev by interface name.
std::map<std::string, ByteCounts> interfaceByteCounts();

// The interfaces that are up and are not loopback, from /sys/class/net.
std::vector<std::string> upNonLoopbackInterfaces();

} // namespace brenvik::native::host

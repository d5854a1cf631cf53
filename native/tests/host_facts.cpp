#include "host_facts.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace brenvik::native::host {

namespace {

std::string hostPath(const std::string& linuxPath)
{
    std::string path = "Z:" + linuxPath;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

std::string trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t\r\n");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

std::optional<std::string> firstLine(const std::string& linuxPath)
{
    std::ifstream file(hostPath(linuxPath));
    std::string line;
    if (!file || !std::getline(file, line)) {
        return std::nullopt;
    }
    return trim(line);
}

} // namespace

bool available()
{
    return std::ifstream(hostPath("/proc/cpuinfo")).good();
}

std::optional<std::string> cpuField(const std::string& name)
{
    std::ifstream file(hostPath("/proc/cpuinfo"));
    std::string line;
    while (std::getline(file, line)) {
        const auto colon = line.find(':');
        if (colon != std::string::npos && trim(line.substr(0, colon)) == name) {
            return trim(line.substr(colon + 1));
        }
    }
    return std::nullopt;
}

bool hasCpuFlag(const std::string& flag)
{
    std::istringstream flags(cpuField("flags").value_or(""));
    std::string word;
    while (flags >> word) {
        if (word == flag) {
            return true;
        }
    }
    return false;
}

std::map<std::string, ByteCounts> interfaceByteCounts()
{
    std::map<std::string, ByteCounts> counts;
    std::ifstream file(hostPath("/proc/net/dev"));
    std::string line;
    while (std::getline(file, line)) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        std::istringstream fields(line.substr(colon + 1));
        std::uint64_t value[9] {};
        for (auto& v : value) {
            fields >> v;
        }
        counts[trim(line.substr(0, colon))] = ByteCounts { value[0], value[8] };
    }
    return counts;
}

std::vector<std::string> upNonLoopbackInterfaces()
{
    constexpr const char* kLoopbackType = "772";
    std::vector<std::string> names;
    for (const auto& [name, counts] : interfaceByteCounts()) {
        const auto state = firstLine("/sys/class/net/" + name + "/operstate");
        const auto type = firstLine("/sys/class/net/" + name + "/type");
        if (state == "up" && type != kLoopbackType) {
            names.push_back(name);
        }
    }
    return names;
}

} // namespace brenvik::native::host

#include "tool_command.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

namespace simhost {

namespace {

bool argumentsMatch(const Json& patterns, const std::vector<std::string>& arguments)
{
    if (!patterns.is_array() || patterns.size() != arguments.size()) {
        return false;
    }
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string pattern = patterns[i].get<std::string>();
        if (pattern != "*" && pattern != arguments[i]) {
            return false;
        }
    }
    return true;
}

void logCall(const std::string& name, const std::vector<std::string>& arguments)
{
    const char* log = std::getenv("BRENVIK_SIM_TOOL_LOG");
    if (log == nullptr || *log == '\0') {
        return;
    }
    std::ofstream file(log, std::ios::app);
    file << Json { { "tool", name }, { "args", arguments } }.dump() << '\n';
}

} // namespace

int runTool(const MachineProfile& profile, const std::string& name, const std::vector<std::string>& arguments)
{
    logCall(name, arguments);
    const Json entries = profile.tool(name);
    if (entries.is_null()) {
        std::cerr << "brenvik-simhost: the machine profile '" << profile.name() << "' has no tool " << name << "\r\n";
        return 1;
    }
    for (const Json& entry : entries) {
        if (!argumentsMatch(entry.value("args", Json::array()), arguments)) {
            continue;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(entry.value("delayMs", 0)));
        if (entry.contains("writeFile")) {
            const Json& write = entry["writeFile"];
            const std::size_t index = write.at("arg").get<std::size_t>();
            if (index < arguments.size()) {
                std::filesystem::copy_file(profile.folder() / write.at("from").get<std::string>(), arguments[index],
                    std::filesystem::copy_options::overwrite_existing);
            }
        }
        std::cout << entry.value("stdout", "") << std::flush;
        std::cerr << entry.value("stderr", "") << std::flush;
        return entry.value("exitCode", 0);
    }
    std::string request = name;
    for (const std::string& argument : arguments) {
        request += " " + argument;
    }
    std::cerr << profile.noAnswer(request).text << "\r\n";
    return 1;
}

} // namespace simhost

// brenvik-simhost: plays one Windows machine for the program off Windows.
//
//   brenvik-simhost [PowerShell arguments] [--sim-...]   the PowerShell process
//   brenvik-simhost tool NAME ARGS...                     a system tool
//
// See sim/README.md.
#include "machine_profile.h"
#include "machine_run.h"
#include "powershell_session.h"
#include "tool_command.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Reads "--sim-NAME=VALUE" into `value`.
bool option(const std::string& argument, const std::string& name, std::string& value)
{
    const std::string prefix = "--sim-" + name + "=";
    if (argument.rfind(prefix, 0) != 0) {
        return false;
    }
    value = argument.substr(prefix.size());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const simhost::MachineProfile profile = simhost::MachineProfile::fromEnvironment();
    if (!arguments.empty() && arguments[0] == "tool") {
        if (arguments.size() < 2) {
            std::cerr << "usage: brenvik-simhost tool NAME ARGS...\n";
            return 2;
        }
        simhost::MachineRun run(profile);
        return simhost::runTool(run, arguments[1], std::vector<std::string>(arguments.begin() + 2, arguments.end()));
    }

    simhost::SessionOptions options;
    std::filesystem::path assets = std::filesystem::canonical("/proc/self/exe").parent_path() / "assets" / "scripts";
    for (const std::string& argument : arguments) {
        std::string value;
        if (option(argument, "delay-ms", value)) {
            options.delayMs = std::stoi(value);
        } else if (option(argument, "hang-on", value)) {
            options.hangOn = value;
        } else if (option(argument, "die-on", value)) {
            options.dieOn = value;
        } else if (option(argument, "junk", value)) {
            options.junk = value;
        } else if (option(argument, "invalid-utf8-on", value)) {
            options.invalidUtf8On = value;
        } else if (option(argument, "chunk-bytes", value)) {
            options.chunkBytes = std::stoul(value);
        } else if (option(argument, "record", value)) {
            options.recordTo = value;
        } else if (option(argument, "assets", value)) {
            assets = value;
        } else if (argument == "--sim-lf") {
            options.lineFeedsOnly = true;
        }
    }
    simhost::PowerShellSession session(profile, assets);
    return simhost::runSession(session, options);
}

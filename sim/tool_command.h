#pragma once

#include "machine_profile.h"

#include <string>
#include <vector>

namespace simhost {

// Plays a system tool ("powercfg", "nvidia-smi", ...) from tools/NAME.json:
// the first entry whose "args" match (exactly, "*" matching any one argument)
// gives the printed text, the exit code, a wait before answering and a profile
// file copied to the path given as one of the arguments. Every call is
// appended as one JSON line to the file BRENVIK_SIM_TOOL_LOG names, when set.
int runTool(const MachineProfile& profile, const std::string& name, const std::vector<std::string>& arguments);

} // namespace simhost

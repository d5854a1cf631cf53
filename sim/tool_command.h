#pragma once

#include "machine_run.h"

#include <string>
#include <vector>

namespace simhost {

// Plays a system tool ("powercfg", "nvidia-smi", ...) from tools/NAME.json
// (see MachineRun::tool): prints its output and returns its exit code. A
// reply that hangs never returns.
int runTool(MachineRun& run, const std::string& name, const std::vector<std::string>& arguments);

} // namespace simhost

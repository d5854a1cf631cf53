#pragma once

#include <filesystem>

namespace simhost {

// The folder of the simulated machine: BRENVIK_SIM_MACHINE names a profile of
// sim/machines or is the path of a profile folder; without it, the healthy
// laptop. Both the host and the program's Win32 stand-ins read it.
std::filesystem::path machineFolder();

} // namespace simhost

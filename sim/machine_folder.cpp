#include "machine_folder.h"

#include <cstdlib>
#include <string>

namespace simhost {

std::filesystem::path machineFolder()
{
    const char* chosen = std::getenv("BRENVIK_SIM_MACHINE");
    const std::string machine = chosen != nullptr && *chosen != '\0' ? chosen : "healthy-laptop";
    if (machine.find('/') != std::string::npos) {
        return machine;
    }
    return std::filesystem::path(BRENVIK_SIM_MACHINES_DIR) / machine;
}

} // namespace simhost

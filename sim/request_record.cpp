#include "request_record.h"

#include "file_lock.h"

#include <cstdlib>
#include <fstream>

namespace simhost {

void recordRequest(const Json& request)
{
    const char* path = std::getenv("BRENVIK_SIM_RECORD");
    if (path == nullptr || *path == '\0') {
        return;
    }
    const std::string line = request.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
    const FileLock lock(std::string(path) + ".lock");
    std::ofstream(path, std::ios::binary | std::ios::app) << line << std::flush;
}

} // namespace simhost

#pragma once

#include "sandbox.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <vector>

namespace simhost {

using Json = nlohmann::ordered_json;

// The file operations of a reply (write, mkdir, copy, move, delete; see
// sim/README.md) on the sandbox's files. A path is a Windows path on a mapped
// drive, or a local path inside the sandbox or the temporary folder the
// program and the host share (where the program off Windows keeps its own
// temporary files); "from" names a file of the profile.
class FileEffects {
public:
    // Checks every path first, so that a refused one (SandboxError) leaves
    // every file as it was.
    FileEffects(const std::vector<Json>& operations, const Sandbox& sandbox, const std::filesystem::path& profileFolder);
    ~FileEffects();

    // Carries the operations out in order, each after its own wait.
    void carryOut() const;

    struct Operation;

private:
    std::vector<Operation> m_operations;
};

} // namespace simhost

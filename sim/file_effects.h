#pragma once

#include "sandbox.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <vector>

namespace simhost {

using Json = nlohmann::ordered_json;

// Carries out the file operations of a reply (write, mkdir, copy, move,
// delete; see sim/README.md) on the sandbox's files. A path is a Windows path
// on a mapped drive, or a local path inside the sandbox or the temporary
// folder the program and the host share (where the program off Windows keeps
// its own temporary files); "from" names a file of the profile. Every path is
// checked before anything is done, so a refused one (SandboxError) leaves
// every file as it was.
void applyFileEffects(const std::vector<Json>& operations, const Sandbox& sandbox, const std::filesystem::path& profileFolder);

} // namespace simhost

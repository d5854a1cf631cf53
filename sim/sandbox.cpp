#include "sandbox.h"

#include "file_lock.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <set>

namespace simhost {

namespace fs = std::filesystem;

namespace {

const std::set<std::string> kDriveKeys { "folder", "fileSystem", "sizeBytes", "freeBytes", "type", "label", "removable" };
const std::set<std::string> kDriveTypes { "removable", "fixed", "remote", "cdrom", "ramdisk" };

std::string lower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

MappedDrive readDrive(const std::string& name, const nlohmann::json& entry)
{
    const std::string where = "the drive \"" + name + "\" of windows.json";
    if (name.size() != 2 || std::isalpha(static_cast<unsigned char>(name[0])) == 0 || name[1] != ':') {
        throw SandboxError(where + " is not a drive letter with its colon");
    }
    if (!entry.is_object()) {
        throw SandboxError(where + " is not an object");
    }
    for (const auto& [key, value] : entry.items()) {
        if (kDriveKeys.count(key) == 0) {
            throw SandboxError(where + " has the unknown key \"" + key + "\"");
        }
    }
    MappedDrive drive;
    drive.letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    try {
        drive.folder = entry.at("folder").get<std::string>();
        drive.fileSystem = entry.value("fileSystem", "");
        drive.sizeBytes = entry.value("sizeBytes", std::uint64_t { 0 });
        drive.freeBytes = entry.value("freeBytes", std::uint64_t { 0 });
        drive.type = entry.value("type", "fixed");
        drive.label = entry.value("label", "");
        drive.removable = entry.value("removable", false);
    } catch (const nlohmann::json::exception& error) {
        throw SandboxError(where + ": " + error.what());
    }
    if (drive.folder.empty() || drive.folder == "." || drive.folder == ".."
        || drive.folder.find_first_of("/\\") != std::string::npos) {
        throw SandboxError(where + " needs a folder name without slashes");
    }
    if (kDriveTypes.count(drive.type) == 0) {
        throw SandboxError(where + " has the unknown type \"" + drive.type + "\"");
    }
    return drive;
}

std::vector<MappedDrive> readDriveMap(const fs::path& windowsJson)
{
    std::ifstream file(windowsJson);
    if (!file) {
        return {};
    }
    const nlohmann::json facts = nlohmann::json::parse(file, nullptr, false);
    if (facts.is_discarded() || !facts.is_object()) {
        throw SandboxError("windows.json is not a JSON object");
    }
    const auto section = facts.find("drives");
    if (section == facts.end()) {
        return {};
    }
    if (!section->is_object()) {
        throw SandboxError("the \"drives\" of windows.json are not an object");
    }
    std::vector<MappedDrive> drives;
    for (const auto& [name, entry] : section->items()) {
        MappedDrive drive = readDrive(name, entry);
        for (const MappedDrive& other : drives) {
            if (other.letter == drive.letter || other.folder == drive.folder) {
                throw SandboxError("the drives " + std::string(1, other.letter) + ": and " + name
                    + " of windows.json share a letter or a folder");
            }
        }
        drives.push_back(std::move(drive));
    }
    return drives;
}

// The entry of `folder` whose name equals `name` without regard to case; `name`
// itself when there is none.
std::string existingName(const fs::path& folder, const std::string& name)
{
    std::error_code error;
    if (fs::exists(folder / name, error)) {
        return name;
    }
    const std::string wanted = lower(name);
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string candidate = it->path().filename().string();
        if (lower(candidate) == wanted) {
            return candidate;
        }
    }
    return name;
}

} // namespace

bool isWithin(const fs::path& path, const fs::path& folder)
{
    const fs::path inner = fs::weakly_canonical(path);
    const fs::path outer = fs::weakly_canonical(folder);
    auto innerPart = inner.begin();
    for (auto outerPart = outer.begin(); outerPart != outer.end(); ++outerPart, ++innerPart) {
        // A trailing separator leaves an empty last part.
        if (outerPart->empty() && std::next(outerPart) == outer.end()) {
            break;
        }
        if (innerPart == inner.end() || *innerPart != *outerPart) {
            return false;
        }
    }
    return true;
}

fs::path Sandbox::rootFor(const fs::path& machineFolder)
{
    const char* chosen = std::getenv("BRENVIK_SIM_SANDBOX");
    if (chosen != nullptr && *chosen != '\0') {
        return fs::absolute(chosen);
    }
    return fs::temp_directory_path() / "brenvik-sim" / machineFolder.filename();
}

Sandbox Sandbox::forMachine(const fs::path& machineFolder)
{
    Sandbox sandbox;
    sandbox.m_machineFolder = machineFolder;
    sandbox.m_root = rootFor(machineFolder);
    sandbox.m_drives = readDriveMap(machineFolder / "windows.json");
    return sandbox;
}

void Sandbox::prepare() const
{
    fs::create_directories(m_root);
    const FileLock lock(m_root / ".brenvik-sim-lock");
    const fs::path marker = m_root / ".brenvik-sim-seeded";
    if (fs::exists(marker)) {
        return;
    }
    const fs::path seeds = m_machineFolder / "sandbox";
    if (fs::is_directory(seeds)) {
        fs::copy(seeds, m_root, fs::copy_options::recursive | fs::copy_options::skip_existing | fs::copy_options::skip_symlinks);
    }
    for (const MappedDrive& drive : m_drives) {
        fs::create_directories(m_root / drive.folder);
    }
    std::ofstream(marker).put('\n');
}

fs::path Sandbox::localPath(std::string_view windowsPath) const
{
    // Appended piece by piece: GCC 12 at -O3 warns falsely about "'" + text.
    std::string quoted = "'";
    quoted += windowsPath;
    quoted += '\'';
    if (windowsPath.size() < 2 || std::isalpha(static_cast<unsigned char>(windowsPath[0])) == 0 || windowsPath[1] != ':') {
        throw SandboxError(quoted + " is not a path on a drive");
    }
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(windowsPath[0])));
    const auto drive = std::find_if(m_drives.begin(), m_drives.end(), [&](const MappedDrive& d) { return d.letter == letter; });
    if (drive == m_drives.end()) {
        throw SandboxError(quoted + " is on " + std::string(1, letter) + ":, a drive the machine does not have");
    }
    const std::string_view rest = windowsPath.substr(2);
    if (!rest.empty() && rest[0] != '\\' && rest[0] != '/') {
        throw SandboxError(quoted + " depends on the current folder of drive " + std::string(1, letter) + ":");
    }
    std::vector<std::string> parts;
    std::size_t pos = 0;
    while (pos <= rest.size()) {
        const std::size_t end = std::min(rest.find_first_of("\\/", pos), rest.size());
        const std::string part(rest.substr(pos, end - pos));
        pos = end + 1;
        if (part.empty() || part == ".") {
            continue;
        }
        if (part == "..") {
            if (parts.empty()) {
                throw SandboxError(quoted + " climbs above the root of drive " + std::string(1, letter) + ":");
            }
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    prepare();
    const fs::path driveRoot = m_root / drive->folder;
    fs::path local = driveRoot;
    for (const std::string& part : parts) {
        local /= existingName(local, part);
    }
    if (!isWithin(local, driveRoot)) {
        throw SandboxError(quoted + " leads out of the sandbox through a link");
    }
    return local;
}

std::optional<std::string> Sandbox::windowsPath(const fs::path& local) const
{
    const fs::path resolved = fs::weakly_canonical(local);
    for (const MappedDrive& drive : m_drives) {
        const fs::path driveRoot = fs::weakly_canonical(m_root / drive.folder);
        if (!isWithin(resolved, driveRoot)) {
            continue;
        }
        const std::string root { drive.letter, ':' };
        std::string path = root;
        for (const fs::path& part : resolved.lexically_relative(driveRoot)) {
            if (!part.empty() && part != ".") {
                path += '\\';
                path += part.string();
            }
        }
        return path == root ? path + "\\" : path;
    }
    return std::nullopt;
}

} // namespace simhost

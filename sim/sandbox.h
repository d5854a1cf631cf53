#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace simhost {

// A drive map that cannot be read or a path the sandbox refuses; the text says why.
class SandboxError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One drive letter of the simulated machine, as windows.json maps it.
struct MappedDrive {
    char letter = 'C'; // upper case
    std::string folder; // the drive's root, a folder directly below the sandbox root
    std::string fileSystem;
    std::uint64_t sizeBytes = 0;
    std::uint64_t freeBytes = 0;
    std::string type; // "removable", "fixed", "remote", "cdrom" or "ramdisk"
    std::string label;
    bool removable = false;
};

// Where the files of the simulated machine's drives really are: one folder per
// mapped drive under a root folder, so that the program's file layer, the host
// and the tests all see the same files.
class Sandbox {
public:
    // The sandbox of the profile in `machineFolder`: its drives are the
    // "drives" section of the profile's windows.json (none without one).
    // Throws SandboxError for a faulty map.
    static Sandbox forMachine(const std::filesystem::path& machineFolder);
    // The folder BRENVIK_SIM_SANDBOX names, else "brenvik-sim/NAME" in the
    // temporary folder.
    static std::filesystem::path rootFor(const std::filesystem::path& machineFolder);

    const std::filesystem::path& root() const { return m_root; }
    const std::vector<MappedDrive>& drives() const { return m_drives; }

    // On first use of a root, creates the drive folders and copies the
    // profile's "sandbox" folder into it (existing files are kept); several
    // processes may race for it.
    void prepare() const;

    // The local file a Windows path ("C:\Users\...", either slash) names,
    // after prepare(). Each part matches an existing entry without regard to
    // case, as on Windows. Throws SandboxError for a path on no mapped drive,
    // one relative to a current folder, one that climbs above its drive's root,
    // and one that a link leads out of the drive's folder.
    std::filesystem::path localPath(std::string_view windowsPath) const;

    // The Windows path of a local file on a mapped drive; none elsewhere.
    std::optional<std::string> windowsPath(const std::filesystem::path& local) const;

private:
    std::filesystem::path m_machineFolder;
    std::filesystem::path m_root;
    std::vector<MappedDrive> m_drives;
};

// Whether `path` is `folder` or lies below it, after resolving links and dots
// in both.
bool isWithin(const std::filesystem::path& path, const std::filesystem::path& folder);

} // namespace simhost

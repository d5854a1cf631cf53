#pragma once

#include <filesystem>

namespace simhost {

// An exclusive lock on a file (created when missing) for as long as the object
// lives: several host processes and the program share a run's files.
class FileLock {
public:
    // Waits for the lock; throws std::system_error when the file cannot be opened.
    explicit FileLock(const std::filesystem::path& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int m_fd = -1;
};

} // namespace simhost

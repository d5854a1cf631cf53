#pragma once

#include <stdexcept>
#include <string>

namespace brenvik {

// Failures of a PowerShell command.
class PowerShellException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ProbeTimeoutException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DaemonNotRunningException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ScriptStagingException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file-system operation failed; `osErrorCode` is the operating system's error
// number when one is known (Windows: 5 is access denied).
class FileSystemError : public std::runtime_error {
public:
    explicit FileSystemError(const std::string& message, int osErrorCode = 0)
        : std::runtime_error(message), m_osErrorCode(osErrorCode)
    {
    }
    int osErrorCode() const { return m_osErrorCode; }

private:
    int m_osErrorCode;
};

// The path a file-system operation needs does not exist.
class PathNotFoundError : public FileSystemError {
public:
    using FileSystemError::FileSystemError;
};

// A program could not be started.
class ProcessStartError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A network socket or web request failed.
class NetworkError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A time-limited wait other than a PowerShell command expired.
class DeadlineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Data that could not be read: bad JSON, a bad number text, an empty reply, bad XML.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace brenvik

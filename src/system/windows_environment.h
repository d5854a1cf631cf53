#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace brenvik {

// The Windows environment the tools build their folders on: SystemRoot,
// SystemDrive, windir, LOCALAPPDATA, APPDATA, USERPROFILE, PUBLIC,
// ProgramData, ProgramFiles, ProgramFiles(x86), and the system temporary
// folder. Read at every call, so a changed environment counts at once.
class WindowsEnvironment {
public:
    virtual ~WindowsEnvironment() = default;

    // The variable (named without regard to case); none when it is not set
    // or empty, since an empty value names no folder.
    virtual std::optional<QString> variable(const QString& name) const = 0;
    // The system temporary folder (GetTempPathW, without its last separator);
    // empty when there is none.
    virtual QString temporaryFolder() const = 0;
};

// The program's own environment: the process's on Windows, elsewhere the
// simulated machine's (the "environment" of the profile's windows.json).
class SystemWindowsEnvironment final : public WindowsEnvironment {
public:
    std::optional<QString> variable(const QString& name) const override;
    QString temporaryFolder() const override;
};

std::shared_ptr<const WindowsEnvironment> systemWindowsEnvironment();

} // namespace brenvik

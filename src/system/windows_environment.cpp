#include "system/windows_environment.h"

#include "system/win32/environment_variables.h"

namespace brenvik {

std::optional<QString> SystemWindowsEnvironment::variable(const QString& name) const
{
    const std::optional<std::u16string> value = win32::environmentVariable(name.toStdU16String());
    if (!value || value->empty()) {
        return std::nullopt;
    }
    return QString::fromStdU16String(*value);
}

QString SystemWindowsEnvironment::temporaryFolder() const
{
    return QString::fromStdU16String(win32::temporaryFolder());
}

std::shared_ptr<const WindowsEnvironment> systemWindowsEnvironment()
{
    static const std::shared_ptr<const WindowsEnvironment> environment = std::make_shared<SystemWindowsEnvironment>();
    return environment;
}

} // namespace brenvik

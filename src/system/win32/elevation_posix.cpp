#include "system/win32/command_line.h"
#include "system/win32/elevation.h"
#include "system/win32/machine_profile_posix.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace brenvik::win32 {

namespace {

// What ShellExecuteW answers: a value above 32 once the program started, the
// "access denied" code when the user declines the consent prompt, "file not
// found" when there is nothing to start.
constexpr std::intptr_t kStarted = 42;
constexpr std::intptr_t kDeclined = 5;
constexpr std::intptr_t kFileNotFound = 2;

// The elevated copy learns that it is elevated from this variable.
constexpr const char* kElevatedVariable = "BRENVIK_SIM_ELEVATED";

// Starts the program detached (its own session, not a child to wait for).
bool startDetached(const std::string& file, const std::vector<std::string>& arguments)
{
    const std::string prefix = std::string(kElevatedVariable) + "=";
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::strncmp(*entry, prefix.c_str(), prefix.size()) != 0) {
            environment.emplace_back(*entry);
        }
    }
    environment.push_back(prefix + "1");

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(file.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : environment) {
        envp.push_back(const_cast<char*>(entry.c_str()));
    }
    envp.push_back(nullptr);

    const pid_t child = fork();
    if (child < 0) {
        return false;
    }
    if (child == 0) {
        // The intermediate child ends at once, so the program is nobody's child to reap.
        setsid();
        if (fork() == 0) {
            execve(argv[0], argv.data(), envp.data());
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return true;
}

} // namespace

bool isTokenElevated()
{
    const char* elevated = std::getenv(kElevatedVariable);
    if (elevated != nullptr && std::string(elevated) == "1") {
        return true;
    }
    const nlohmann::json facts = simulatedWindowsFacts();
    return facts.is_object() && facts.value("elevated", false);
}

std::intptr_t shellExecuteRunas(std::u16string_view file, std::u16string_view parameters)
{
    const nlohmann::json facts = simulatedWindowsFacts();
    if (!facts.is_object() || facts.value("runas", "") != "consent") {
        return kDeclined;
    }
    const std::string path = toUtf8(file);
    if (access(path.c_str(), X_OK) != 0) {
        return kFileNotFound;
    }
    std::vector<std::string> arguments;
    for (const std::u16string& argument : splitWindowsCommandLine(parameters)) {
        arguments.push_back(toUtf8(argument));
    }
    return startDetached(path, arguments) ? kStarted : kFileNotFound;
}

} // namespace brenvik::win32

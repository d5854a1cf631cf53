#include "file_effects.h"

#include <chrono>
#include <fstream>
#include <thread>

namespace simhost {

namespace fs = std::filesystem;

struct FileEffects::Operation {
    std::string verb;
    fs::path path;
    fs::path to;
    std::string content;
    std::optional<fs::path> from;
    int delayMs = 0;
};

namespace {

using Operation = FileEffects::Operation;

fs::path resolve(const std::string& text, const Sandbox& sandbox)
{
    if (text.empty() || text[0] != '/') {
        return sandbox.localPath(text);
    }
    const fs::path local = fs::path(text).lexically_normal();
    if (!isWithin(local, sandbox.root()) && !isWithin(local, fs::temp_directory_path())) {
        throw SandboxError("'" + text + "' lies outside the sandbox and the temporary folder");
    }
    return local;
}

Operation prepare(const Json& operation, const Sandbox& sandbox, const fs::path& profileFolder)
{
    Operation prepared;
    for (const char* verb : { "write", "mkdir", "copy", "move", "delete" }) {
        if (operation.contains(verb)) {
            prepared.verb = verb;
            prepared.path = resolve(operation[verb].get<std::string>(), sandbox);
        }
    }
    if (operation.contains("to")) {
        prepared.to = resolve(operation["to"].get<std::string>(), sandbox);
    }
    if (operation.contains("from")) {
        const fs::path source = profileFolder / operation["from"].get<std::string>();
        if (!isWithin(source, profileFolder)) {
            throw SandboxError("'" + operation["from"].get<std::string>() + "' is not a file of the profile");
        }
        prepared.from = source;
    }
    if (operation.contains("text")) {
        prepared.content = operation["text"].get<std::string>();
    }
    if (operation.contains("json")) {
        prepared.content = operation["json"].dump();
    }
    prepared.delayMs = operation.value("delayMs", 0);
    return prepared;
}

void makeParent(const fs::path& path)
{
    if (path.has_parent_path()) {
        fs::create_directories(path.parent_path());
    }
}

void perform(const Operation& operation)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(operation.delayMs));
    if (operation.verb == "write") {
        makeParent(operation.path);
        if (operation.from) {
            fs::copy_file(*operation.from, operation.path, fs::copy_options::overwrite_existing);
            return;
        }
        std::ofstream out(operation.path, std::ios::binary | std::ios::trunc);
        out << operation.content;
        if (!out.flush()) {
            throw fs::filesystem_error("cannot write", operation.path, std::make_error_code(std::errc::io_error));
        }
    } else if (operation.verb == "mkdir") {
        fs::create_directories(operation.path);
    } else if (operation.verb == "copy") {
        makeParent(operation.to);
        fs::copy(operation.path, operation.to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    } else if (operation.verb == "move") {
        makeParent(operation.to);
        std::error_code error;
        fs::rename(operation.path, operation.to, error);
        if (error == std::errc::cross_device_link) {
            fs::copy(operation.path, operation.to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
            fs::remove_all(operation.path);
        } else if (error) {
            throw fs::filesystem_error("cannot move", operation.path, operation.to, error);
        }
    } else {
        fs::remove_all(operation.path);
    }
}

} // namespace

FileEffects::FileEffects(const std::vector<Json>& operations, const Sandbox& sandbox, const fs::path& profileFolder)
{
    m_operations.reserve(operations.size());
    for (const Json& operation : operations) {
        m_operations.push_back(prepare(operation, sandbox, profileFolder));
    }
}

FileEffects::~FileEffects() = default;

void FileEffects::carryOut() const
{
    for (const Operation& operation : m_operations) {
        perform(operation);
    }
}

} // namespace simhost

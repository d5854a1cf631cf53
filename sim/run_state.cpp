#include "run_state.h"

#include "file_lock.h"
#include "machine_profile.h"

#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace simhost {

namespace fs = std::filesystem;

namespace {

Json parseObject(const fs::path& path, const char* what)
{
    const std::optional<std::string> text = readFile(path);
    if (!text) {
        return Json::object();
    }
    Json document = Json::parse(*text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        throw std::runtime_error(path.filename().string() + " (" + what + ") is not a JSON object");
    }
    return document;
}

} // namespace

StateTransaction::StateTransaction(fs::path stateFile, fs::path initialValues)
    : m_file(std::move(stateFile))
    , m_initialValues(std::move(initialValues))
{
}

StateTransaction::~StateTransaction() = default;

Json& StateTransaction::document()
{
    if (m_loaded) {
        return m_document;
    }
    if (m_file.has_parent_path()) {
        fs::create_directories(m_file.parent_path());
    }
    m_lock = std::make_unique<FileLock>(fs::path(m_file).concat(".lock"));
    if (fs::exists(m_file)) {
        m_document = parseObject(m_file, "the run's state");
    } else {
        m_document = Json { { "values", parseObject(m_initialValues, "the initial state") }, { "calls", Json::object() } };
    }
    if (!m_document["values"].is_object() || !m_document["calls"].is_object()) {
        throw std::runtime_error(m_file.filename().string() + " (the run's state) lacks its values or calls");
    }
    m_loaded = true;
    return m_document;
}

std::optional<Json> StateTransaction::value(const std::string& key)
{
    const Json& values = document()["values"];
    if (const auto found = values.find(key); found != values.end()) {
        return *found;
    }
    // A run older than a value the profile gained still starts that value
    // from the profile.
    const Json initial = parseObject(m_initialValues, "the initial state");
    const auto found = initial.find(key);
    return found == initial.end() ? std::nullopt : std::optional<Json>(*found);
}

void StateTransaction::set(const std::string& key, Json value)
{
    document()["values"][key] = std::move(value);
    m_changed = true;
}

std::size_t StateTransaction::countCall(const std::string& key)
{
    Json& calls = document()["calls"];
    const std::size_t earlier = calls.value(key, std::size_t { 0 });
    calls[key] = earlier + 1;
    m_changed = true;
    return earlier;
}

void StateTransaction::commit()
{
    if (!m_changed) {
        return;
    }
    const fs::path temporary = fs::path(m_file).concat(".new." + std::to_string(::getpid()));
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << m_document.dump(2) << '\n';
        if (!out.flush()) {
            throw std::runtime_error("cannot write the run's state to " + temporary.string());
        }
    }
    fs::rename(temporary, m_file);
    m_changed = false;
}

} // namespace simhost

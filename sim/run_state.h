#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace simhost {

using Json = nlohmann::ordered_json;

class FileLock;

// One request's view of the run's small key-value state and of how often each
// sequence of replies was reached. The state file is locked and read on first
// use and written back by commit(); the lock holds until destruction, so two
// host processes never lose each other's updates. A fresh state starts from
// the values of the profile's state.json.
class StateTransaction {
public:
    StateTransaction(std::filesystem::path stateFile, std::filesystem::path initialValues);
    ~StateTransaction();
    StateTransaction(const StateTransaction&) = delete;
    StateTransaction& operator=(const StateTransaction&) = delete;

    // The value stored under `key`, else the profile's initial one; none
    // when neither has it.
    std::optional<Json> value(const std::string& key);
    void set(const std::string& key, Json value);
    // How many times the sequence `key` was reached before this call, which
    // is counted too.
    std::size_t countCall(const std::string& key);

    // Writes the state back when it changed (atomically: a reader never sees half a file).
    void commit();

private:
    Json& document();

    std::filesystem::path m_file;
    std::filesystem::path m_initialValues;
    std::unique_ptr<FileLock> m_lock;
    Json m_document;
    bool m_loaded = false;
    bool m_changed = false;
};

} // namespace simhost

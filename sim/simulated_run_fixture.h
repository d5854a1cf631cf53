#pragma once

#include "powershell_session.h"
#include "ps_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace simhost {

// A profile, sandbox, temporary folder and script assets of the test's own,
// named to the host through its environment as the program's tests do.
class SimulatedRunTest : public ::testing::Test {
protected:
    using Parameters = std::vector<std::pair<std::string, std::string>>;

    void SetUp() override
    {
        char pattern[] = "/tmp/brenvik_simhost_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        for (const char* folder : { "profile", "sandbox", "temp", "assets" }) {
            std::filesystem::create_directories(m_folder / folder);
        }
        setEnvironment("BRENVIK_SIM_MACHINE", profile().string());
        setEnvironment("BRENVIK_SIM_SANDBOX", sandbox().string());
        setEnvironment("BRENVIK_SIM_RECORD", (m_folder / "record.jsonl").string());
        // A narrow temporary folder: a reply may write there, and nowhere else outside the sandbox.
        setEnvironment("TMPDIR", temp().string());
        setEnvironment("BRENVIK_SIM_STATE", {});
    }

    void TearDown() override
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second) {
                setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                unsetenv(it->first.c_str());
            }
        }
        std::filesystem::remove_all(m_folder);
    }

    std::filesystem::path folder() const { return m_folder; }
    std::filesystem::path profile() const { return m_folder / "profile"; }
    std::filesystem::path sandbox() const { return m_folder / "sandbox"; }
    std::filesystem::path temp() const { return m_folder / "temp"; }

    static void writeFile(const std::filesystem::path& path, const std::string& content)
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    }

    static std::string fileText(const std::filesystem::path& path)
    {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    void writeProfileFile(const std::string& relative, const std::string& content) const
    {
        writeFile(profile() / relative, content);
    }

    // A shipped script (its path below assets/scripts), recognised by its text.
    void writeAsset(const std::string& asset, const std::string& text) const { writeFile(m_folder / "assets" / asset, text); }

    PowerShellSession session() const { return PowerShellSession(MachineProfile::fromEnvironment(), m_folder / "assets"); }

    // Stages the script with its parameter prelude and runs it, as the
    // program's query service and daemon do.
    LineResult runScript(PowerShellSession& session, const std::string& asset, const Parameters& parameters = {})
    {
        std::string staged = "\xEF\xBB\xBF";
        for (const auto& [name, value] : parameters) {
            staged += "$" + name + " = '" + quoted(value) + "'\n";
        }
        staged += "\n" + fileText(m_folder / "assets" / asset);
        const std::filesystem::path path = temp() / ("c" + std::to_string(++m_staged) + ".ps1");
        writeFile(path, staged);
        return session.runLine("& '" + path.string() + "'");
    }

    std::vector<Json> recorded() const
    {
        std::vector<Json> requests;
        std::istringstream lines(fileText(m_folder / "record.jsonl"));
        for (std::string line; std::getline(lines, line);) {
            requests.push_back(Json::parse(line));
        }
        return requests;
    }

    // "brenvik-simhost: the machine profile 'profile' has no answer for: " + request
    static std::string noAnswer(const std::string& request)
    {
        return "brenvik-simhost: the machine profile 'profile' has no answer for: " + request;
    }

private:
    // Doubles every single quote, the four typographic ones included.
    static std::string quoted(const std::string& value)
    {
        std::string out;
        for (std::size_t i = 0; i < value.size(); ++i) {
            const std::size_t length = singleQuoteAt(value, i);
            if (length != 0) {
                out += value.substr(i, length) + value.substr(i, length);
                i += length - 1;
            } else {
                out.push_back(value[i]);
            }
        }
        return out;
    }

    void setEnvironment(const std::string& name, const std::string& value)
    {
        const char* old = std::getenv(name.c_str());
        m_saved.emplace_back(name, old == nullptr ? std::nullopt : std::optional<std::string>(old));
        if (value.empty()) {
            unsetenv(name.c_str());
        } else {
            setenv(name.c_str(), value.c_str(), 1);
        }
    }

    std::filesystem::path m_folder;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
    int m_staged = 0;
};

} // namespace simhost

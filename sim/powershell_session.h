#pragma once

#include "machine_run.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace simhost {

// What tests ask of the host: misbehaviour for the program's error paths (each
// "on" text is looked for in the command line as the program sent it) and a
// record of what the program sent.
struct SessionOptions {
    int delayMs = 0; // before every reply
    std::string hangOn; // never answer, and read nothing more
    std::string dieOn; // write half the reply, then end the process
    std::string junk; // written in front of every reply
    std::string invalidUtf8On; // bytes that are not UTF-8 inside the reply
    std::size_t chunkBytes = 0; // write replies in pieces of this size
    bool lineFeedsOnly = false; // end lines with LF instead of CR LF
    std::string recordTo; // append every line read, as read, to this file
};

// What one command line produced: printed lines and error-stream lines.
struct LineResult {
    std::vector<std::string> output;
    std::vector<std::string> errors;
    // The line switched the console's output encoding to UTF-8.
    bool outputEncodingSwitched = false;
    // A reply of the profile hangs: the line is never answered.
    bool hang = false;
};

// Runs what the program writes to Windows PowerShell started with
// "-Command -": one statement list per line, answered from the machine run.
class PowerShellSession {
public:
    PowerShellSession(MachineProfile profile, std::filesystem::path scriptAssets);

    LineResult runLine(std::string_view line);

private:
    using Variables = std::map<std::string, std::string>;
    struct Error {
        std::string message;
    };

    void runStatements(std::string_view text, Variables& variables, std::vector<std::string>& out);
    void runStatement(std::string_view statement, Variables& variables, std::vector<std::string>& out);
    void runBlock(std::string_view body, Variables& variables, std::vector<std::string>& out);
    bool runWholeCommand(std::string_view command, std::vector<std::string>& out);
    void runScriptFile(const std::string& path, std::vector<std::string>& out);
    void answerCim(std::string_view command, std::vector<std::string>& out, bool& handled);
    void print(const Reply& reply, std::vector<std::string>& out);
    std::optional<std::string> shippedScriptFor(const std::string& text);
    std::string noAnswer(const std::string& request) const { return m_run.profile().noAnswer(request).text; }

    MachineRun m_run;
    std::filesystem::path m_scriptAssets;
    std::map<std::string, std::string> m_assetByText;
    bool m_assetsLoaded = false;
    Variables m_globals;
    std::vector<std::string> m_caught;
    bool m_outputEncodingSwitched = false;
};

// Reads command lines from standard input until "exit" or its end.
int runSession(PowerShellSession& session, const SessionOptions& options);

} // namespace simhost

#pragma once

#include "run_state.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace simhost {

using Json = nlohmann::ordered_json;

// Which answers a reply gives: PowerShell's ("json", "output", "error") or a
// system tool's ("stdout", "stderr", "exitCode", "writeFile").
enum class ReplyKind { powerShell, tool };

// A reply file that cannot be read as rules, or a reply that cannot be given
// (a parameter, state value or variable it names is missing); the text says
// what and where, the caller names the file.
class FaultyReply : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Checks a reply and everything below it (see sim/README.md); throws
// FaultyReply naming the first problem and its place as a JSON pointer.
void checkReply(const Json& node, ReplyKind kind);

// Checks a list of entries, each a reply plus the key that selects it
// ("command" of commands.json, "args" of a tool).
void checkEntries(const Json& entries, ReplyKind kind, const std::string& selector);

// What a request gets once its case and its place in a sequence are chosen:
// the answer keys of the chosen reply and the effects met on the way to it,
// with every placeholder filled in.
struct ResolvedReply {
    Json answer = Json::object();
    std::vector<Json> files;
    int delayMs = 0;
    bool hang = false;
};

struct ReplyContext {
    Json parameters = Json::object(); // name -> text, as the request set them
    Json environment = Json::object(); // the machine's environment variables
    std::string sequencePrefix; // names the reply file in the sequence counts
};

// Chooses the reply for a request among the cases and sequences of a checked
// reply at `pointer` (its place in the file), applying each "set" to the state
// on the way. None when no case matches.
std::optional<ResolvedReply> resolveReply(
    const Json& node, const std::string& pointer, const ReplyContext& context, StateTransaction& state);

} // namespace simhost

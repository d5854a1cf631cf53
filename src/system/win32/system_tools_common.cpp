#include "system/win32/system_tools.h"

#include <array>

namespace brenvik::win32 {

namespace {

enum class ToolFolder { system, windows };
struct KnownTool {
    std::u16string_view name;
    ToolFolder folder;
    std::u16string_view relativePath;
};
constexpr std::array<KnownTool, 5> kKnownTools = { {
    { u"powershell", ToolFolder::system, u"WindowsPowerShell\\v1.0\\powershell.exe" },
    { u"powercfg", ToolFolder::system, u"powercfg.exe" },
    { u"nvidia-smi", ToolFolder::system, u"nvidia-smi.exe" },
    { u"explorer", ToolFolder::windows, u"explorer.exe" },
    { u"pnputil", ToolFolder::system, u"pnputil.exe" },
} };

// ASCII only: the tool names are ASCII, and a locale-dependent fold could match another letter.
std::u16string asciiLower(std::u16string_view text)
{
    std::u16string lower(text);
    for (char16_t& c : lower) {
        if (c >= u'A' && c <= u'Z') {
            c = static_cast<char16_t>(c - u'A' + u'a');
        }
    }
    return lower;
}

const KnownTool* findKnownTool(std::u16string_view executable)
{
    std::u16string key = asciiLower(executable);
    if (key.size() > 4 && key.ends_with(u".exe")) {
        key.resize(key.size() - 4);
    }
    for (const KnownTool& tool : kKnownTools) {
        if (key == tool.name) {
            return &tool;
        }
    }
    return nullptr;
}

} // namespace

std::optional<std::u16string> knownSystemToolName(std::u16string_view executable)
{
    const KnownTool* tool = findKnownTool(executable);
    if (tool == nullptr) {
        return std::nullopt;
    }
    return std::u16string(tool->name);
}

std::optional<std::u16string> windowsToolPath(std::u16string_view executable, const WindowsFolders& folders)
{
    const KnownTool* tool = findKnownTool(executable);
    if (tool == nullptr) {
        return std::nullopt;
    }
    const std::u16string& folder = tool->folder == ToolFolder::system ? folders.system : folders.windows;
    if (folder.empty()) {
        return std::nullopt;
    }
    return folder + u'\\' + std::u16string(tool->relativePath);
}

} // namespace brenvik::win32

#include "system/win32/system_tools.h"

#include "system/win32/machine_profile_posix.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace brenvik::win32 {
namespace {

// Off Windows every tool and PowerShell itself are played by the simulated host.
TEST(SimulatedSystemTools, AreTheSimulatedHostsToolCommand)
{
    setenv("BRENVIK_SIMHOST", "/opt/sim/brenvik-simhost", 1);
    EXPECT_EQ(systemToolStart(u"PowerCfg.EXE"), (ToolStart { u"/opt/sim/brenvik-simhost", { u"tool", u"powercfg" } }));
    EXPECT_EQ(systemToolStart(u"explorer.exe"), (ToolStart { u"/opt/sim/brenvik-simhost", { u"tool", u"explorer" } }));
    EXPECT_EQ(systemToolStart(u"cmd"), std::nullopt);
    EXPECT_EQ(powerShellProgram(), u"/opt/sim/brenvik-simhost");

    unsetenv("BRENVIK_SIMHOST");
    const std::filesystem::path beside = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "brenvik-simhost";
    EXPECT_EQ(powerShellProgram(), toUtf16(beside.string()));
    EXPECT_EQ(systemToolStart(u"pnputil")->program, toUtf16(beside.string()));
}

TEST(WindowsToolPath, NeedsAKnownToolAndItsFolder)
{
    const WindowsFolders folders { u"D:\\WINNT\\System32", u"D:\\WINNT" };
    EXPECT_EQ(windowsToolPath(u"POWERSHELL.exe", folders), u"D:\\WINNT\\System32\\WindowsPowerShell\\v1.0\\powershell.exe");
    EXPECT_EQ(windowsToolPath(u"explorer", folders), u"D:\\WINNT\\explorer.exe");
    EXPECT_EQ(windowsToolPath(u"explorer", WindowsFolders { u"D:\\WINNT\\System32", u"" }), std::nullopt);
    EXPECT_EQ(windowsToolPath(u".exe", folders), std::nullopt);
    EXPECT_EQ(windowsToolPath(u"powercfg.exe.exe", folders), std::nullopt);
}

} // namespace
} // namespace brenvik::win32

// The program's loader opening the real library: by its absolute path only.
#include "system/win32/native_module.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <windows.h>

namespace brenvik::win32 {
namespace {

// The build hands over the library's host path; under Wine the host's root is drive Z:.
std::string libraryPath()
{
    std::string path = BRENVIK_NATIVE_DLL;
    if (!path.empty() && path.front() == '/') {
        path = "Z:" + path;
        std::replace(path.begin(), path.end(), '/', '\\');
    }
    return path;
}

TEST(NativeLibraryLoading, TheLibraryLoadsByItsAbsolutePathWithItsExportsByName)
{
    const NativeModule module = loadLibraryAtPath(libraryPath());
    ASSERT_NE(module, nullptr) << libraryPath();
    for (const char* name :
        { "GetCpuBrandStringRaw", "IsHypervisorPresentRaw", "CpuTempIsSupportedCpu", "CpuTempOpen", "CpuTempRead", "CpuTempClose",
            "DellFanOpen", "DellFanQuery", "DellFanClose", "NvmeReadHealthLog", "ReadNetInterfaceCounters" }) {
        EXPECT_NE(findExport(module, name), nullptr) << name;
    }
    // Internal functions stay internal, decorated or not.
    EXPECT_EQ(findExport(module, "copyBrandString"), nullptr);
    EXPECT_EQ(findExport(module, "_ZN7brenvik6native15copyBrandStringERNS0_3CpuEPci"), nullptr);

    using BrandFn = void (*)(char*, std::int32_t);
    char brand[128] {};
    reinterpret_cast<BrandFn>(findExport(module, "GetCpuBrandStringRaw"))(brand, 128);
    EXPECT_GT(std::string(brand).size(), 0u);
}

TEST(NativeLibraryLoading, TheBareNameIsNotSearchedForEvenWhereASearchWouldFindIt)
{
    // The test runs with the library's folder on the search path.
    HMODULE searched = LoadLibraryW(L"brenvik_native.dll");
    ASSERT_NE(searched, nullptr) << "the search path must hold the library for this test to mean anything";
    FreeLibrary(searched);
    EXPECT_EQ(loadLibraryAtPath("brenvik_native.dll"), nullptr);
}

} // namespace
} // namespace brenvik::win32

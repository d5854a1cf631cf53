#include "brenvik_native.h"
#include "system/native_library.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <thread>
#include <type_traits>
#include <vector>

namespace brenvik {
namespace {

using namespace std::chrono_literals;

// The program's view of every export must be the library's own declaration.
static_assert(std::is_same_v<native::GetCpuBrandStringRawFn, decltype(&::GetCpuBrandStringRaw)>);
static_assert(std::is_same_v<native::IsHypervisorPresentRawFn, decltype(&::IsHypervisorPresentRaw)>);
static_assert(std::is_same_v<native::CpuTempIsSupportedCpuFn, decltype(&::CpuTempIsSupportedCpu)>);
static_assert(std::is_same_v<native::CpuTempOpenFn, decltype(&::CpuTempOpen)>);
static_assert(std::is_same_v<native::CpuTempReadFn, decltype(&::CpuTempRead)>);
static_assert(std::is_same_v<native::CpuTempCloseFn, decltype(&::CpuTempClose)>);
static_assert(std::is_same_v<native::DellFanOpenFn, decltype(&::DellFanOpen)>);
static_assert(std::is_same_v<native::DellFanQueryFn, decltype(&::DellFanQuery)>);
static_assert(std::is_same_v<native::DellFanCloseFn, decltype(&::DellFanClose)>);
static_assert(std::is_same_v<native::NvmeReadHealthLogFn, decltype(&::NvmeReadHealthLog)>);
static_assert(std::is_same_v<native::NetOverlayShowFn, decltype(&::NetOverlayShow)>);
static_assert(std::is_same_v<native::NetOverlayHideFn, decltype(&::NetOverlayHide)>);
static_assert(std::is_same_v<native::NetOverlayUpdateFn, decltype(&::NetOverlayUpdate)>);
static_assert(std::is_same_v<native::NetOverlayTakeEventsFn, decltype(&::NetOverlayTakeEvents)>);
static_assert(std::is_same_v<native::NetOverlayGetPositionFn, decltype(&::NetOverlayGetPosition)>);
static_assert(std::is_same_v<native::NetOverlayGetOpacityFn, decltype(&::NetOverlayGetOpacity)>);
static_assert(std::is_same_v<native::NetOverlaySetSuppressedFn, decltype(&::NetOverlaySetSuppressed)>);
static_assert(std::is_same_v<native::NetOverlaySetStringsFn, decltype(&::NetOverlaySetStrings)>);
static_assert(std::is_same_v<native::NetOverlaySetMainWindowFn, decltype(&::NetOverlaySetMainWindow)>);
static_assert(static_cast<int>(OverlayEvent::hideChosen) == NET_OVERLAY_HIDE_CHOSEN);
static_assert(static_cast<int>(OverlayEvent::unitSwitchChosen) == NET_OVERLAY_UNIT_SWITCH_CHOSEN);
static_assert(static_cast<int>(OverlayEvent::moved) == NET_OVERLAY_MOVED);
static_assert(static_cast<int>(OverlayEvent::opacityChosen) == NET_OVERLAY_OPACITY_CHOSEN);
static_assert(sizeof(brenvik::NetInterfaceCounters) == sizeof(::NetInterfaceCounters));
static_assert(offsetof(brenvik::NetInterfaceCounters, bytesReceived) == offsetof(::NetInterfaceCounters, bytesReceived));
static_assert(offsetof(brenvik::NetInterfaceCounters, bytesSent) == offsetof(::NetInterfaceCounters, bytesSent));
static_assert(offsetof(brenvik::NetInterfaceCounters, interfaceType) == offsetof(::NetInterfaceCounters, interfaceType));

// A library that remembers every name it was asked for.
class RecordingLibrary : public NativeFunctionTable {
public:
    mutable std::vector<std::string> lookups;
    void* find(const char* name) const override
    {
        lookups.emplace_back(name);
        return NativeFunctionTable::find(name);
    }
};

std::int32_t answerOne()
{
    return 1;
}
std::int32_t fakeOpen(const std::uint8_t*, std::int32_t, std::int32_t*)
{
    return 0;
}
std::int32_t fakeRead(double*, double*, std::int32_t*)
{
    return 0;
}
void fakeClose() { }
std::int32_t fakeQuery(std::int32_t, std::int32_t, std::int32_t, std::int32_t*)
{
    return 0;
}
void fakeBrand(char* destination, std::int32_t)
{
    destination[0] = '\0';
}
std::int32_t fakeNvme(std::int32_t, std::uint8_t*, std::int32_t, std::int32_t*)
{
    return 0;
}
std::int32_t fakeCounters(NetInterfaceCounters*, std::int32_t)
{
    return 0;
}
std::int32_t otherCounters(NetInterfaceCounters*, std::int32_t)
{
    return 2;
}

std::int32_t fakeShow(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::uint32_t, std::uint32_t, std::uint32_t,
    std::uint32_t, std::uint32_t)
{
    return 1;
}
void fakeUpdate(const char16_t*, const char16_t*, const char16_t*, double, double, std::int32_t) { }
std::int32_t fakePosition(std::int32_t*, std::int32_t*)
{
    return 0;
}
void fakeSetSuppressed(std::int32_t) { }
void fakeSetStrings(const char16_t*, const char16_t*, const char16_t*, const char16_t*, const char16_t*, std::int32_t) { }
void fakeSetMainWindow(void*) { }

const std::vector<std::string> kOverlayExports
    = { "NetOverlayShow", "NetOverlayHide", "NetOverlayUpdate", "NetOverlayTakeEvents", "NetOverlayGetPosition",
          "NetOverlayGetOpacity", "NetOverlaySetSuppressed", "NetOverlaySetStrings", "NetOverlaySetMainWindow" };

void addOverlay(NativeFunctionTable& table)
{
    table.add("NetOverlayShow", fakeShow)
        .add("NetOverlayHide", fakeClose)
        .add("NetOverlayUpdate", fakeUpdate)
        .add("NetOverlayTakeEvents", answerOne)
        .add("NetOverlayGetPosition", fakePosition)
        .add("NetOverlayGetOpacity", answerOne)
        .add("NetOverlaySetSuppressed", fakeSetSuppressed)
        .add("NetOverlaySetStrings", fakeSetStrings)
        .add("NetOverlaySetMainWindow", fakeSetMainWindow);
}

// Every export the program binds; NetOverlayIsRunning is left out on purpose.
void addAll(NativeFunctionTable& table)
{
    addOverlay(table);
    table.add("GetCpuBrandStringRaw", fakeBrand)
        .add("IsHypervisorPresentRaw", answerOne)
        .add("CpuTempIsSupportedCpu", answerOne)
        .add("CpuTempOpen", fakeOpen)
        .add("CpuTempRead", fakeRead)
        .add("CpuTempClose", fakeClose)
        .add("DellFanOpen", fakeOpen)
        .add("DellFanQuery", fakeQuery)
        .add("DellFanClose", fakeClose)
        .add("NvmeReadHealthLog", fakeNvme)
        .add("ReadNetInterfaceCounters", fakeCounters);
}

// A table with every export but one.
class TableWithout : public NativeFunctionTable {
public:
    explicit TableWithout(std::string missing)
        : m_missing(std::move(missing))
    {
        addAll(*this);
    }
    void* find(const char* name) const override { return name == m_missing ? nullptr : NativeFunctionTable::find(name); }

private:
    std::string m_missing;
};

TEST(NativeLibraryLoader, LooksOnlyBesideTheExecutable)
{
    std::vector<QString> tried;
    NativeLibraryLoader loader([] { return QStringLiteral("/opt/brenvik"); },
        [&tried](const QString& path) {
            tried.push_back(path);
            return std::unique_ptr<NativeLibrary>();
        });
    EXPECT_EQ(loader.library(), nullptr);
    EXPECT_EQ(tried, std::vector<QString> { QStringLiteral("/opt/brenvik/brenvik_native.dll") });
    EXPECT_EQ(loader.library(), nullptr);
    EXPECT_EQ(loader.library(), nullptr);
    EXPECT_EQ(tried.size(), 1u) << "a failed search is not made again";
}

TEST(NativeLibraryLoader, NoExecutableFolderMeansNoLibraryAndNoRelativeTry)
{
    for (const QString& folder : { QString(), QStringLiteral("build/windows/x64/runner/Release"), QStringLiteral(".") }) {
        SCOPED_TRACE(folder.toStdString());
        int tries = 0;
        NativeLibraryLoader loader([folder] { return folder; },
            [&tries](const QString&) {
                ++tries;
                return std::make_unique<NativeFunctionTable>();
            });
        EXPECT_EQ(loader.library(), nullptr);
        EXPECT_EQ(tries, 0);
    }
}

TEST(NativeLibraryLoader, TheLoadedLibraryIsKeptForTheRun)
{
    int tries = 0;
    NativeLibraryLoader loader([] { return QStringLiteral("/opt/brenvik"); },
        [&tries](const QString&) {
            ++tries;
            return std::make_unique<NativeFunctionTable>();
        });
    const NativeLibrary* first = loader.library();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(loader.library(), first);
    EXPECT_EQ(tries, 1);
}

TEST(NativeLibraryLoader, TwoFirstCallsAtOnceLoadOnce)
{
    std::atomic<int> tries = 0;
    NativeLibraryLoader loader([] { return QStringLiteral("/opt/brenvik"); },
        [&tries](const QString&) {
            ++tries;
            std::this_thread::sleep_for(100ms);
            return std::make_unique<NativeFunctionTable>();
        });
    const NativeLibrary* seen[2] {};
    std::thread other([&] { seen[1] = loader.library(); });
    seen[0] = loader.library();
    other.join();
    EXPECT_EQ(tries.load(), 1);
    EXPECT_NE(seen[0], nullptr);
    EXPECT_EQ(seen[0], seen[1]);
}

TEST(NativeBindings, OffWindowsThereIsNoLibraryAndEveryGroupIsAbsent)
{
    EXPECT_EQ(nativeLibrary(), nullptr);
    EXPECT_FALSE(bindCpuInfoNative());
    EXPECT_EQ(bindNetCounters(), nullptr);
    EXPECT_FALSE(NetOverlayBindings::instance());
    EXPECT_FALSE(CpuTempBindings::bind(nativeLibrary()));
    EXPECT_FALSE(DellFanBindings::bind(nativeLibrary()));
    EXPECT_FALSE(NvmeBindings::bind(nativeLibrary()));
}

TEST(NativeBindings, ACompleteTableBindsEveryGroup)
{
    NativeFunctionTable table;
    addAll(table);
    const auto temperature = CpuTempBindings::bind(&table);
    ASSERT_TRUE(temperature);
    EXPECT_EQ(temperature->isSupportedCpu, &answerOne);
    EXPECT_EQ(temperature->open, &fakeOpen);
    EXPECT_EQ(temperature->read, &fakeRead);
    EXPECT_EQ(temperature->close, &fakeClose);
    const auto fans = DellFanBindings::bind(&table);
    ASSERT_TRUE(fans);
    EXPECT_EQ(fans->query, &fakeQuery);
    EXPECT_EQ(fans->open, &fakeOpen);
    EXPECT_EQ(fans->close, &fakeClose);
    const auto identity = CpuInfoBindings::bind(&table);
    ASSERT_TRUE(identity);
    EXPECT_EQ(identity->brandString, &fakeBrand);
    EXPECT_EQ(identity->hypervisorPresent, &answerOne);
    ASSERT_TRUE(NvmeBindings::bind(&table));
    EXPECT_EQ(NvmeBindings::bind(&table)->readHealthLog, &fakeNvme);
    const auto overlay = NetOverlayBindings::bind(&table);
    ASSERT_TRUE(overlay) << "bound without NetOverlayIsRunning";
    EXPECT_EQ(overlay->show, &fakeShow);
    EXPECT_EQ(overlay->hide, &fakeClose);
    EXPECT_EQ(overlay->update, &fakeUpdate);
    EXPECT_EQ(overlay->takeEvents, &answerOne);
    EXPECT_EQ(overlay->position, &fakePosition);
    EXPECT_EQ(overlay->opacity, &answerOne);
    EXPECT_EQ(overlay->setSuppressed, &fakeSetSuppressed);
    EXPECT_EQ(overlay->setStrings, &fakeSetStrings);
    EXPECT_EQ(overlay->setMainWindow, &fakeSetMainWindow);
}

TEST(NativeBindings, AMissingExportDisablesItsWholeGroupOnly)
{
    struct Case {
        std::string missing;
        bool temperature;
        bool fans;
        bool identity;
        bool nvme;
        bool overlay;
    };
    std::vector<Case> cases = {
        { "CpuTempIsSupportedCpu", false, true, true, true, true },
        { "CpuTempRead", false, true, true, true, true },
        { "CpuTempClose", false, true, true, true, true },
        { "CpuTempOpen", false, true, true, true, true },
        { "DellFanQuery", true, false, true, true, true },
        { "DellFanClose", true, false, true, true, true },
        { "DellFanOpen", true, false, true, true, true },
        { "GetCpuBrandStringRaw", true, true, false, true, true },
        { "IsHypervisorPresentRaw", true, true, false, true, true },
        { "NvmeReadHealthLog", true, true, true, false, true },
        { "ReadNetInterfaceCounters", true, true, true, true, true },
    };
    for (const std::string& name : kOverlayExports) {
        cases.push_back({ name, true, true, true, true, false });
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        const TableWithout table(c.missing);
        EXPECT_EQ(CpuTempBindings::bind(&table).has_value(), c.temperature);
        EXPECT_EQ(DellFanBindings::bind(&table).has_value(), c.fans);
        EXPECT_EQ(CpuInfoBindings::bind(&table).has_value(), c.identity);
        EXPECT_EQ(NvmeBindings::bind(&table).has_value(), c.nvme);
        EXPECT_EQ(NetOverlayBindings::bind(&table).has_value(), c.overlay);
    }
}

TEST(NativeBindings, ExportsAreLookedUpInOrderAndTheFirstGapEndsTheAttempt)
{
    RecordingLibrary complete;
    addAll(complete);
    ASSERT_TRUE(CpuTempBindings::bind(&complete));
    EXPECT_EQ(
        complete.lookups, (std::vector<std::string> { "CpuTempIsSupportedCpu", "CpuTempRead", "CpuTempClose", "CpuTempOpen" }));
    complete.lookups.clear();
    ASSERT_TRUE(DellFanBindings::bind(&complete));
    EXPECT_EQ(complete.lookups, (std::vector<std::string> { "DellFanQuery", "DellFanClose", "DellFanOpen" }));

    // The three other temperature exports are there, but without CpuTempOpen nothing is bound.
    RecordingLibrary partial;
    partial.add("CpuTempIsSupportedCpu", answerOne).add("CpuTempRead", fakeRead).add("CpuTempClose", fakeClose);
    EXPECT_FALSE(CpuTempBindings::bind(&partial));
    RecordingLibrary none;
    EXPECT_FALSE(DellFanBindings::bind(&none));
    EXPECT_EQ(none.lookups, std::vector<std::string> { "DellFanQuery" });

    complete.lookups.clear();
    ASSERT_TRUE(NetOverlayBindings::bind(&complete));
    EXPECT_EQ(complete.lookups, kOverlayExports) << "NetOverlayIsRunning is never asked for";
    const TableWithout gap("NetOverlayUpdate");
    EXPECT_FALSE(NetOverlayBindings::bind(&gap));
}

TEST(NativeBindings, TheOverlayGroupBindsOnceForTheRunFoundOrNot)
{
    NativeFunctionTable table;
    addOverlay(table);
    {
        const NativeLibraryOverride library(&table);
        const auto bound = NetOverlayBindings::instance();
        ASSERT_TRUE(bound);
        EXPECT_EQ(bound->show, &fakeShow);
        table.add("NetOverlayShow", answerOne);
        EXPECT_EQ(NetOverlayBindings::instance()->show, &fakeShow) << "bound once";
    }
    RecordingLibrary partial;
    partial.add("NetOverlayShow", fakeShow);
    const NativeLibraryOverride library(&partial);
    EXPECT_FALSE(NetOverlayBindings::instance());
    addOverlay(partial);
    const std::size_t lookups = partial.lookups.size();
    EXPECT_FALSE(NetOverlayBindings::instance()) << "a missing export stays missing for the run";
    EXPECT_EQ(partial.lookups.size(), lookups);
}

TEST(NativeBindings, TheCounterFunctionBindsOnceForTheRunFoundOrNot)
{
    NativeFunctionTable table;
    table.add("ReadNetInterfaceCounters", fakeCounters);
    {
        const NativeLibraryOverride library(&table);
        EXPECT_EQ(bindNetCounters(), &fakeCounters);
        table.add("ReadNetInterfaceCounters", otherCounters);
        EXPECT_EQ(bindNetCounters(), &fakeCounters);
    }
    NativeFunctionTable empty;
    const NativeLibraryOverride library(&empty);
    EXPECT_EQ(bindNetCounters(), nullptr);
    empty.add("ReadNetInterfaceCounters", fakeCounters);
    EXPECT_EQ(bindNetCounters(), nullptr) << "a missing export stays missing for the run";
}

TEST(NativeBindings, TheCpuIdentityGroupIsLookedUpAgainUntilItBinds)
{
    RecordingLibrary table;
    table.add("GetCpuBrandStringRaw", fakeBrand);
    const NativeLibraryOverride library(&table);
    EXPECT_FALSE(bindCpuInfoNative());
    table.add("IsHypervisorPresentRaw", answerOne);
    const auto bound = bindCpuInfoNative();
    ASSERT_TRUE(bound);
    EXPECT_EQ(bound->hypervisorPresent, &answerOne);
    const std::size_t lookups = table.lookups.size();
    EXPECT_TRUE(bindCpuInfoNative());
    EXPECT_EQ(table.lookups.size(), lookups) << "once bound it is not looked up again";
}

TEST(NativeBindings, WithoutTheOverrideTheProcessHasNoLibraryAgain)
{
    NativeFunctionTable table;
    addAll(table);
    {
        const NativeLibraryOverride library(&table);
        EXPECT_EQ(nativeLibrary(), &table);
        EXPECT_TRUE(bindCpuInfoNative());
    }
    EXPECT_EQ(nativeLibrary(), nullptr);
    EXPECT_FALSE(bindCpuInfoNative());
    EXPECT_EQ(bindNetCounters(), nullptr);
}

} // namespace
} // namespace brenvik

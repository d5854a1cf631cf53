#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace brenvik {

// One interface's record as ReadNetInterfaceCounters fills it; records lie
// back to back, 32 bytes apart.
struct NetInterfaceCounters {
    std::uint64_t interfaceLuid = 0;
    std::uint64_t bytesReceived = 0;
    std::uint64_t bytesSent = 0;
    std::uint32_t interfaceType = 0;
    std::uint32_t reserved = 0;
};
static_assert(sizeof(NetInterfaceCounters) == 32);

// The exports' C signatures, as the program calls them.
namespace native {
using GetCpuBrandStringRawFn = void (*)(char* destination, std::int32_t size);
using IsHypervisorPresentRawFn = std::int32_t (*)();
using CpuTempIsSupportedCpuFn = std::int32_t (*)();
using CpuTempOpenFn = std::int32_t (*)(const std::uint8_t* module, std::int32_t size, std::int32_t* lastError);
using CpuTempReadFn = std::int32_t (*)(double* package, double* core, std::int32_t* tjMax);
using CpuTempCloseFn = void (*)();
using DellFanOpenFn = std::int32_t (*)(const std::uint8_t* module, std::int32_t size, std::int32_t* lastError);
using DellFanQueryFn = std::int32_t (*)(std::int32_t kind, std::int32_t fan, std::int32_t state, std::int32_t* value);
using DellFanCloseFn = void (*)();
using NvmeReadHealthLogFn = std::int32_t (*)(std::int32_t disk, std::uint8_t* buffer, std::int32_t size, std::int32_t* lastError);
using ReadNetInterfaceCountersFn = std::int32_t (*)(NetInterfaceCounters* records, std::int32_t capacity);
using NetOverlayShowFn = std::int32_t (*)(std::int32_t hasPosition, std::int32_t x, std::int32_t y, std::int32_t opacity,
    std::uint32_t downloadColor, std::uint32_t uploadColor, std::uint32_t backgroundColor, std::uint32_t textColor,
    std::uint32_t dimTextColor);
using NetOverlayHideFn = void (*)();
using NetOverlayUpdateFn = void (*)(const char16_t* downloadText, const char16_t* uploadText, const char16_t* statusText,
    double downloadRate, double uploadRate, std::int32_t pushSample);
using NetOverlayTakeEventsFn = std::int32_t (*)();
using NetOverlayGetPositionFn = std::int32_t (*)(std::int32_t* x, std::int32_t* y);
using NetOverlayGetOpacityFn = std::int32_t (*)();
using NetOverlaySetSuppressedFn = void (*)(std::int32_t suppressed);
using NetOverlaySetStringsFn = void (*)(const char16_t* openText, const char16_t* switchUnitText, const char16_t* opacityText,
    const char16_t* hideText, const char16_t* title, std::int32_t rightToLeft);
using NetOverlaySetMainWindowFn = void (*)(void* mainWindow);
} // namespace native

// Bits of NetOverlayBindings::takeEvents: what the user did in the meter's window.
enum class OverlayEvent : std::int32_t {
    hideChosen = 1,
    unitSwitchChosen = 2,
    moved = 4,
    opacityChosen = 8,
};

// A loaded library's exports, looked up by name.
class NativeLibrary {
public:
    virtual ~NativeLibrary() = default;
    // The export's address, or null when the library lacks it.
    virtual void* find(const char* name) const = 0;
};

// Exports by name without a library behind them: what tests hand the program
// in place of brenvik_native. A name that was never added is a missing export.
class NativeFunctionTable : public NativeLibrary {
public:
    template <typename Fn> NativeFunctionTable& add(const std::string& name, Fn function)
    {
        m_functions[name] = reinterpret_cast<void*>(function);
        return *this;
    }

    void* find(const char* name) const override;

private:
    std::map<std::string, void*> m_functions;
};

// Finds and loads "brenvik_native.dll" once, from the folder of the running
// executable and nowhere else; safe when two threads ask first at once.
class NativeLibraryLoader {
public:
    // Loads the library at an absolute path; null when it cannot.
    using Opener = std::function<std::unique_ptr<NativeLibrary>(const QString& absolutePath)>;

    NativeLibraryLoader(std::function<QString()> executableFolder, Opener open);

    // The library, or null when it is absent; the first call searches, later
    // calls return that outcome without touching the file system.
    const NativeLibrary* library();

private:
    std::function<QString()> m_executableFolder;
    Opener m_open;
    std::once_flag m_searched;
    std::unique_ptr<NativeLibrary> m_library;
};

// The process's library, or null (always null off Windows). Never unloaded.
const NativeLibrary* nativeLibrary();

// While alive, the process sees `library` (null: no library) in place of the
// real one, and the process-wide groups bind afresh against it. For tests.
class NativeLibraryOverride {
public:
    explicit NativeLibraryOverride(const NativeLibrary* library);
    ~NativeLibraryOverride();
    NativeLibraryOverride(const NativeLibraryOverride&) = delete;
    NativeLibraryOverride& operator=(const NativeLibraryOverride&) = delete;
};

// Each group of exports is bound completely or not at all: bind() looks the
// names up in order, stops at the first missing one and then gives none, so
// nothing of a half-bound group is ever called.

// Held by the CPU temperature service, one attempt per service.
struct CpuTempBindings {
    native::CpuTempIsSupportedCpuFn isSupportedCpu = nullptr;
    native::CpuTempReadFn read = nullptr;
    native::CpuTempCloseFn close = nullptr;
    native::CpuTempOpenFn open = nullptr;

    static std::optional<CpuTempBindings> bind(const NativeLibrary* library);
};

// Held by the Dell fan service, one attempt per service.
struct DellFanBindings {
    native::DellFanQueryFn query = nullptr;
    native::DellFanCloseFn close = nullptr;
    native::DellFanOpenFn open = nullptr;

    static std::optional<DellFanBindings> bind(const NativeLibrary* library);
};

// Process-wide through bindCpuInfoNative.
struct CpuInfoBindings {
    native::GetCpuBrandStringRawFn brandString = nullptr;
    native::IsHypervisorPresentRawFn hypervisorPresent = nullptr;

    static std::optional<CpuInfoBindings> bind(const NativeLibrary* library);
};

// Bound afresh by every NVMe batch on its worker thread.
struct NvmeBindings {
    native::NvmeReadHealthLogFn readHealthLog = nullptr;

    static std::optional<NvmeBindings> bind(const NativeLibrary* library);
};

// The floating meter's window, process-wide through instance(). The program
// names its main window (the HWND of its top-level widget) with setMainWindow,
// so that the meter's "open" item can bring it back. NetOverlayIsRunning is
// not bound: the program learns of a closed window from the hide event.
struct NetOverlayBindings {
    native::NetOverlayShowFn show = nullptr;
    native::NetOverlayHideFn hide = nullptr;
    native::NetOverlayUpdateFn update = nullptr;
    native::NetOverlayTakeEventsFn takeEvents = nullptr;
    native::NetOverlayGetPositionFn position = nullptr;
    native::NetOverlayGetOpacityFn opacity = nullptr;
    native::NetOverlaySetSuppressedFn setSuppressed = nullptr;
    native::NetOverlaySetStringsFn setStrings = nullptr;
    native::NetOverlaySetMainWindowFn setMainWindow = nullptr;

    static std::optional<NetOverlayBindings> bind(const NativeLibrary* library);
    // The group of the process; the first call's outcome, bound or not, stands for the run.
    static std::optional<NetOverlayBindings> instance();
};

// The CPU identity group of the process. A lookup that failed is tried again
// at the next call; once bound, it stays bound.
std::optional<CpuInfoBindings> bindCpuInfoNative();

// The interface counter function of the process, or null; the first call's
// outcome stands for the run.
native::ReadNetInterfaceCountersFn bindNetCounters();

} // namespace brenvik

#include "system/native_library.h"

#include "system/win32/native_module.h"

#include <QDir>
#include <QFileInfo>

namespace brenvik {

namespace {

constexpr const char* kLibraryFileName = "brenvik_native.dll";

// A library the operating system loaded; the module is never freed.
class LoadedLibrary : public NativeLibrary {
public:
    explicit LoadedLibrary(win32::NativeModule module)
        : m_module(module)
    {
    }
    void* find(const char* name) const override { return win32::findExport(m_module, name); }

private:
    win32::NativeModule m_module;
};

std::unique_ptr<NativeLibrary> loadLibraryAt(const QString& absolutePath)
{
    const win32::NativeModule module = win32::loadLibraryAtPath(QDir::toNativeSeparators(absolutePath).toStdString());
    if (module == nullptr) {
        return nullptr;
    }
    return std::make_unique<LoadedLibrary>(module);
}

// With links resolved, so the library is taken from where the executable really is.
QString runningExecutableFolder()
{
    const QString path = QString::fromStdString(win32::executablePath());
    return path.isEmpty() ? QString() : QFileInfo(path).canonicalPath();
}

// A test's stand-in for the process's library.
struct Substitute {
    std::mutex mutex;
    bool active = false;
    const NativeLibrary* library = nullptr;
};

Substitute& substitute()
{
    static Substitute instance;
    return instance;
}

// The outcomes of the process-wide groups.
struct ProcessGroups {
    std::mutex mutex;
    std::optional<CpuInfoBindings> cpuInfo;
    bool netCountersBound = false;
    native::ReadNetInterfaceCountersFn netCounters = nullptr;
    bool overlayBound = false;
    std::optional<NetOverlayBindings> overlay;
};

ProcessGroups& processGroups()
{
    static ProcessGroups groups;
    return groups;
}

void forgetProcessGroups()
{
    ProcessGroups& groups = processGroups();
    const std::lock_guard lock(groups.mutex);
    groups.cpuInfo.reset();
    groups.netCountersBound = false;
    groups.netCounters = nullptr;
    groups.overlayBound = false;
    groups.overlay.reset();
}

// Looks one export up into `slot`; false when the library lacks it.
template <typename Fn> bool lookUp(const NativeLibrary& library, const char* name, Fn& slot)
{
    void* address = library.find(name);
    slot = reinterpret_cast<Fn>(address);
    return address != nullptr;
}

} // namespace

void* NativeFunctionTable::find(const char* name) const
{
    const auto found = m_functions.find(name);
    return found == m_functions.end() ? nullptr : found->second;
}

NativeLibraryLoader::NativeLibraryLoader(std::function<QString()> executableFolder, Opener open)
    : m_executableFolder(std::move(executableFolder))
    , m_open(std::move(open))
{
}

const NativeLibrary* NativeLibraryLoader::library()
{
    std::call_once(m_searched, [this] {
        // Only beside the executable: the program may run elevated and drives a
        // kernel driver, so a library from the current or a relative folder could
        // run planted code with those rights.
        const QString folder = m_executableFolder();
        if (folder.isEmpty() || !QDir::isAbsolutePath(folder)) {
            return;
        }
        m_library = m_open(QDir(folder).filePath(QString::fromLatin1(kLibraryFileName)));
    });
    return m_library.get();
}

const NativeLibrary* nativeLibrary()
{
    {
        Substitute& stand = substitute();
        const std::lock_guard lock(stand.mutex);
        if (stand.active) {
            return stand.library;
        }
    }
    static NativeLibraryLoader loader(runningExecutableFolder, loadLibraryAt);
    return loader.library();
}

NativeLibraryOverride::NativeLibraryOverride(const NativeLibrary* library)
{
    {
        Substitute& stand = substitute();
        const std::lock_guard lock(stand.mutex);
        stand.active = true;
        stand.library = library;
    }
    forgetProcessGroups();
}

NativeLibraryOverride::~NativeLibraryOverride()
{
    {
        Substitute& stand = substitute();
        const std::lock_guard lock(stand.mutex);
        stand.active = false;
        stand.library = nullptr;
    }
    forgetProcessGroups();
}

std::optional<CpuTempBindings> CpuTempBindings::bind(const NativeLibrary* library)
{
    CpuTempBindings b;
    if (library == nullptr || !lookUp(*library, "CpuTempIsSupportedCpu", b.isSupportedCpu)
        || !lookUp(*library, "CpuTempRead", b.read) || !lookUp(*library, "CpuTempClose", b.close)
        || !lookUp(*library, "CpuTempOpen", b.open)) {
        return std::nullopt;
    }
    return b;
}

std::optional<DellFanBindings> DellFanBindings::bind(const NativeLibrary* library)
{
    DellFanBindings b;
    if (library == nullptr || !lookUp(*library, "DellFanQuery", b.query) || !lookUp(*library, "DellFanClose", b.close)
        || !lookUp(*library, "DellFanOpen", b.open)) {
        return std::nullopt;
    }
    return b;
}

std::optional<CpuInfoBindings> CpuInfoBindings::bind(const NativeLibrary* library)
{
    CpuInfoBindings b;
    if (library == nullptr || !lookUp(*library, "GetCpuBrandStringRaw", b.brandString)
        || !lookUp(*library, "IsHypervisorPresentRaw", b.hypervisorPresent)) {
        return std::nullopt;
    }
    return b;
}

std::optional<NvmeBindings> NvmeBindings::bind(const NativeLibrary* library)
{
    NvmeBindings b;
    if (library == nullptr || !lookUp(*library, "NvmeReadHealthLog", b.readHealthLog)) {
        return std::nullopt;
    }
    return b;
}

std::optional<NetOverlayBindings> NetOverlayBindings::bind(const NativeLibrary* library)
{
    NetOverlayBindings b;
    if (library == nullptr || !lookUp(*library, "NetOverlayShow", b.show) || !lookUp(*library, "NetOverlayHide", b.hide)
        || !lookUp(*library, "NetOverlayUpdate", b.update) || !lookUp(*library, "NetOverlayTakeEvents", b.takeEvents)
        || !lookUp(*library, "NetOverlayGetPosition", b.position) || !lookUp(*library, "NetOverlayGetOpacity", b.opacity)
        || !lookUp(*library, "NetOverlaySetSuppressed", b.setSuppressed)
        || !lookUp(*library, "NetOverlaySetStrings", b.setStrings)
        || !lookUp(*library, "NetOverlaySetMainWindow", b.setMainWindow)) {
        return std::nullopt;
    }
    return b;
}

std::optional<NetOverlayBindings> NetOverlayBindings::instance()
{
    ProcessGroups& groups = processGroups();
    const std::lock_guard lock(groups.mutex);
    if (!groups.overlayBound) {
        groups.overlayBound = true;
        groups.overlay = bind(nativeLibrary());
    }
    return groups.overlay;
}

std::optional<CpuInfoBindings> bindCpuInfoNative()
{
    ProcessGroups& groups = processGroups();
    const std::lock_guard lock(groups.mutex);
    if (!groups.cpuInfo) {
        groups.cpuInfo = CpuInfoBindings::bind(nativeLibrary());
    }
    return groups.cpuInfo;
}

native::ReadNetInterfaceCountersFn bindNetCounters()
{
    ProcessGroups& groups = processGroups();
    const std::lock_guard lock(groups.mutex);
    if (!groups.netCountersBound) {
        groups.netCountersBound = true;
        const NativeLibrary* library = nativeLibrary();
        void* address = library != nullptr ? library->find("ReadNetInterfaceCounters") : nullptr;
        groups.netCounters = reinterpret_cast<native::ReadNetInterfaceCountersFn>(address);
    }
    return groups.netCounters;
}

} // namespace brenvik

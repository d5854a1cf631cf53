#pragma once

#include "base/app_container.h"
#include "system/native_library.h"
#include "system/pawnio_files.h"
#include "system/system_query_service.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace brenvik {

enum class DellFanStatus {
    ok,
    driverMissing,
    accessDenied,
    moduleRejected,
    unsupportedBios,
    readFailed,
    nativeMissing,
    moduleMissing,
    blacklisted,
    noFans,
    notDell,
};

inline constexpr std::array<std::string_view, 11> kDellFanStatusNames = {
    "ok",
    "driverMissing",
    "accessDenied",
    "moduleRejected",
    "unsupportedBios",
    "readFailed",
    "nativeMissing",
    "moduleMissing",
    "blacklisted",
    "noFans",
    "notDell",
};

QString toString(DellFanStatus status);
std::optional<DellFanStatus> parseDellFanStatus(std::string_view name);

// Who made the machine and which model it is, as the firmware reports them.
struct MachineIdentity {
    QString manufacturer;
    QString model;

    bool operator==(const MachineIdentity&) const = default;
};

// The machine's identity, or none when it could not be read. Never fails.
using MachineIdentityProbe = std::function<QCoro::Task<std::optional<MachineIdentity>>()>;

// Win32_ComputerSystem's Manufacturer and Model; none when there is no
// instance or the query fails.
QCoro::Task<std::optional<MachineIdentity>> probeMachineIdentity(SystemQueryService& service);

// The fan speeds of a Dell machine, asked from its firmware through the
// native library and the PawnIO driver. The first read decides whether the
// machine qualifies and opens the connection; an open that failed is not
// tried again until reset(). Never throws.
class DellFanNative {
public:
    virtual ~DellFanNative() = default;

    // Revolutions per minute, one per fan that gave a usable speed, in fan
    // order; none when no fan did (status() says why).
    virtual QCoro::Task<std::optional<std::vector<int>>> readSpeeds() = 0;
    virtual DellFanStatus status() const = 0;
    // Closes the connection this service opened and forgets the fans and any
    // failure (around an install or removal of the driver).
    virtual void reset() = 0;
};

class PawnIoDellFan final : public DellFanNative {
public:
    PawnIoDellFan(std::function<const NativeLibrary*()> library, QString modulePath, MachineIdentityProbe identity);

    QCoro::Task<std::optional<std::vector<int>>> readSpeeds() override;
    DellFanStatus status() const override { return m_status; }
    void reset() override;

private:
    // The checks before the driver is opened; the module's bytes and the
    // trimmed model when the machine qualifies.
    struct Qualification {
        DellFanStatus status = DellFanStatus::ok;
        std::vector<std::uint8_t> module;
        QString model;
    };
    static Qualification refused(DellFanStatus status);
    QCoro::Task<Qualification> qualify();
    // Opens the connection, finds the fans and the speed unit.
    DellFanStatus connect(const Qualification& machine);
    std::optional<std::int32_t> query(std::int32_t kind, std::int32_t fan, std::int32_t state = 0) const;

    std::function<const NativeLibrary*()> m_library;
    QString m_modulePath;
    MachineIdentityProbe m_identity;
    bool m_bindAttempted = false;
    std::optional<DellFanBindings> m_bindings;
    bool m_opened = false;
    DellFanStatus m_status = DellFanStatus::ok;
    std::vector<std::int32_t> m_fans;
    int m_multiplier = 30;
    // The identity probe waits on PowerShell; a read that comes meanwhile
    // returns none instead of opening a second time, and a reset meanwhile
    // makes the waiting open give up.
    bool m_opening = false;
    std::uint64_t m_generation = 0;
};

inline const HolderDef<DellFanNative> dellFanNativeHolder { "dellFanNative", [](AppContainer& container) {
    SystemQueryService& service = container.read(systemQueryServiceHolder);
    return std::make_unique<PawnIoDellFan>(nativeLibrary, pawnIoFilePath(QStringLiteral("DellSMM.bin")),
        [&service] { return probeMachineIdentity(service); });
} };

} // namespace brenvik

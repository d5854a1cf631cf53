#pragma once

#include "base/app_container.h"
#include "base/app_localizations.h"
#include "base/holder.h"
#include "base/json.h"
#include "system/system_query_service.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace brenvik {

// One volume of an attached USB disk, as the drive probe reports it.
struct UsbVolume {
    // The letter alone, without colon; empty when the volume has none.
    QString driveLetter;
    QString fileSystem;
    QString label;
    std::int64_t sizeBytes = 0;
    std::int64_t freeBytes = 0;

    // No file system Windows can mount.
    bool isRaw() const;

    bool operator==(const UsbVolume&) const = default;
};

// One attached USB disk.
struct UsbDisk {
    std::int64_t diskNumber = 0;
    QString friendlyName;
    QString serialNumber;
    std::int64_t sizeBytes = 0;
    // "MBR", "GPT", ...; empty for an uninitialised disk.
    QString partitionStyle;
    std::vector<UsbVolume> volumes;
    // A boot or system disk, or the one holding the system drive.
    bool isSystem = false;

    // No volumes, or none with a file system.
    bool isRaw() const;
    // The first volume with a drive letter: the one every volume action and
    // the capacity test work on.
    std::optional<UsbVolume> primaryVolume() const;
    QString title() const;

    bool operator==(const UsbDisk&) const = default;
};

// Lenient readers of the probe's reply: missing or oddly typed values give
// empty texts, 0 and false; a reply that is neither a list nor a map gives no disks.
UsbVolume parseUsbVolume(const Json& item);
UsbDisk parseUsbDisk(const Json& item);
std::vector<UsbDisk> parseUsbDrives(const Json& reply);

// Names a disk across rescans: its serial, else its number, name and size.
QString usbDiskIdentityKey(const UsbDisk& disk);

// The upper-case drive letter `executablePath` starts with; empty for a path
// on no drive letter (a network share).
QString appDriveLetter(const QString& executablePath);
// The running program's.
QString appDriveLetter();

// Why repair, format and reinitialise are barred on the disk, or none.
std::optional<QString> usbDiskLockReason(const UsbDisk& disk, const QString& appLetter, const AppLocalizations& l);

// Runs the drive probe; failures of the script run propagate.
QCoro::Task<std::vector<UsbDisk>> readUsbDrives(SystemQueryService& service);

// The identity keys of the disks an operation is running on. Every change
// replaces the set, so watchers always see a new one.
class UsbBusyDrivesNotifier : public Holder {
public:
    const QSet<QString>& keys() const { return m_keys; }
    bool isEmpty() const { return m_keys.isEmpty(); }
    void add(const QString& key);
    void remove(const QString& key);

private:
    QSet<QString> m_keys;
};

// The list of attached USB disks: read when first used, then kept for the
// container's life, so a later visit shows the list last read.
class UsbDrivesNotifier : public AsyncHolder<std::vector<UsbDisk>> {
public:
    using Read = std::function<QCoro::Task<std::vector<UsbDisk>>()>;

    UsbDrivesNotifier(Read read, UsbBusyDrivesNotifier& busy);
    ~UsbDrivesNotifier() override;

    // Reads the list again; refused while any disk is busy, since a rescan
    // could drop the card of a disk whose operation is still running.
    QCoro::Task<void> rescan();
    // Reads the list again after an action; a failure keeps the old state.
    QCoro::Task<void> refreshQuietly();

private:
    QCoro::Task<void> load();

    Read m_read;
    UsbBusyDrivesNotifier& m_busy;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// How a USB card's message is meant; each kind has its own colour and icon.
enum class UsbNoticeKind : std::uint8_t { success, failure, stillRunning, info };

// One operation at a time across every disk: while any is busy, tells the
// card so through `setMessage` and returns true (the caller stops).
bool guardOneOperation(const UsbBusyDrivesNotifier& busy, const std::function<void(const QString&, UsbNoticeKind)>& setMessage,
    const AppLocalizations& l);

inline const HolderDef<UsbBusyDrivesNotifier> usbBusyDrivesHolder { "usbBusyDrives",
    [](AppContainer&) { return std::make_unique<UsbBusyDrivesNotifier>(); } };

inline const HolderDef<UsbDrivesNotifier> usbDrivesHolder { "usbDrives", [](AppContainer& container) {
    SystemQueryService& service = container.read(systemQueryServiceHolder);
    UsbBusyDrivesNotifier& busy = container.read(usbBusyDrivesHolder);
    return std::make_unique<UsbDrivesNotifier>([&service] { return readUsbDrives(service); }, busy);
} };

} // namespace brenvik

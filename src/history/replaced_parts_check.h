#pragma once

#include "history/processor_generation.h"
#include "scan/device_snapshot.h"
#include "scan/hardware_inventory.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

namespace brenvik {

enum class SignalConfidence { strong, moderate };

inline constexpr std::array<std::string_view, 2> kSignalConfidenceNames { "strong", "moderate" };

// Why a check could not be made.
enum class UnjudgedReason {
    needsAdmin,
    noData,
    notLaptop,
    multiplePanels,
    unknownPlatform,
    noBattery,
    tooFewCycles,
    cyclesUnreported,
    nothingToCompare,
    virtualMachine,
    unlistedMaker,
};

inline constexpr std::array<std::string_view, 11> kUnjudgedReasonNames { "needsAdmin", "noData", "notLaptop", "multiplePanels",
    "unknownPlatform", "noBattery", "tooFewCycles", "cyclesUnreported", "nothingToCompare", "virtualMachine", "unlistedMaker" };

// A blank or placeholder BIOS serial on a brand that always programs it.
struct BlankSerialIndicator {
    // The machine maker as reported, trimmed.
    QString maker;
    bool operator==(const BlankSerialIndicator&) const = default;
};

// The name Windows shows is not the processor's own brand string.
struct ProcessorNameIndicator {
    QString shownName;
    QString actualName;
    bool operator==(const ProcessorNameIndicator&) const = default;
};

// The removable memory modules are of different models.
struct MixedMemoryIndicator {
    std::vector<InventoryPart> modules;
    bool operator==(const MixedMemoryIndicator&) const = default;
};

// A disk has run far fewer hours than the battery's cycles imply.
struct DiskAgeIndicator {
    QString diskName;
    std::int64_t powerOnHours = 0;
    std::int64_t batteryCycles = 0;
    bool operator==(const DiskAgeIndicator&) const = default;
};

// The panel was made long after, or well before, the processor generation.
struct PanelDateIndicator {
    std::int64_t panelYear = 0;
    ProcessorGeneration generation;
    bool panelNewer = false;
    bool operator==(const PanelDateIndicator&) const = default;
};

using ReplacementIndicator
    = std::variant<BlankSerialIndicator, ProcessorNameIndicator, MixedMemoryIndicator, DiskAgeIndicator, PanelDateIndicator>;

// The outcome of one check: indicators, nothing found (no indicators and no
// reason), or a reason why it could not be made (then no indicators).
struct ReplacementCheck {
    PartKind kind = PartKind::board;
    std::optional<UnjudgedReason> unjudged;
    std::vector<ReplacementIndicator> indicators;

    bool operator==(const ReplacementCheck&) const = default;
};

// Signs in one snapshot that a part is not the one the machine left the
// factory with, for the technician. Always five checks, in this order: device
// serial (board), processor name (cpu), memory, disk age (disk), panel date.
std::vector<ReplacementCheck> replacedPartsSignals(const DeviceSnapshot& snapshot);

ReplacementCheck checkDeviceSerial(const DeviceSnapshot& snapshot);
ReplacementCheck checkProcessorName(const DeviceSnapshot& snapshot);
ReplacementCheck checkMemoryModules(const DeviceSnapshot& snapshot);
ReplacementCheck checkDiskAge(const DeviceSnapshot& snapshot);
ReplacementCheck checkPanelDate(const DeviceSnapshot& snapshot);

// The battery's charge cycles: the smallest of its packs' when it has several
// (none when any pack lacks a count), else its own.
std::optional<std::int64_t> batteryCycleCount(const BatteryInfo& battery);

// Each kind of indicator has one confidence, whatever it carries.
SignalConfidence indicatorConfidence(const ReplacementIndicator& indicator);

// None without indicators; strong when any indicator is strong; else moderate.
std::optional<SignalConfidence> checkConfidence(const ReplacementCheck& check);

} // namespace brenvik

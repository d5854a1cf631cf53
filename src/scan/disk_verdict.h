#pragma once

#include "scan/enum_names.h"
#include "scan/storage_info.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace brenvik {

enum class DiskVerdict { healthy, slow, warning, failing, unmeasured };

inline constexpr std::array<std::string_view, 5> kDiskVerdictNames { "healthy", "slow", "warning", "failing", "unmeasured" };

DiskVerdict diskVerdict(const PhysicalDisk& disk);

// 0..100, none when nothing about the disk was measured.
std::optional<std::int64_t> diskHealthPercent(const PhysicalDisk& disk);

// Solid-state media: SSD and storage-class memory.
bool isSolidState(MediaKind kind);

// The drive reports its spare below the danger threshold, by its warning bit
// or by its own two figures.
bool nvmeSpareBelowThreshold(const NvmeHealthLog& log);
// Spare below the threshold, reliability degraded or the drive read-only.
bool nvmeLogIsCritical(const NvmeHealthLog& log);

// Whether an error counter is known and at least one.
bool countedAny(const std::optional<std::int64_t>& count);

// Read or write errors counted without the uncorrected breakdown, so they may
// be nothing but corrected ones.
bool hasUnexplainedErrors(const PhysicalDisk& disk);

// Above the temperature limits of the disk's media (solid-state media run hotter).
bool diskIsHot(const PhysicalDisk& disk);
bool diskIsWarm(const PhysicalDisk& disk);

// Any attribute among reallocated, reported-uncorrectable, reallocation-event,
// pending and uncorrectable sectors with a raw count above 0.
bool hasWarningSmartAttribute(const PhysicalDisk& disk);

} // namespace brenvik

#pragma once

#include "base/app_localizations.h"
#include "scan/system_parser.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <optional>

namespace brenvik {

// The SMBIOS memory type of a module as technicians name it.
QString memoryTypeLabel(std::int64_t smbiosMemoryType, const AppLocalizations& l);
// The SMBIOS form factor of a module (SODIMM in laptops, DIMM in desktops).
QString formFactorLabel(std::int64_t formFactor, const AppLocalizations& l);

QString windowsLicenseLabel(WindowsLicenseState state, const AppLocalizations& l);

enum class BootSpeed { excellent, good, slow, verySlow };

// Judged on the exact seconds, so 19,999 ms is still excellent.
BootSpeed bootSpeedOf(std::int64_t bootTimeMs);
// "Excellent (20s)" and so on, with the seconds rounded; "Unknown" without a boot time.
QString bootSpeedLabel(std::optional<std::int64_t> bootTimeMs, const AppLocalizations& l);

// A short duration: "59s", "59m", "2h 3m" (Arabic abbreviations after a blank).
QString formatDurationShort(std::int64_t seconds, const AppLocalizations& l);

// `text` between left-to-right marks, so that a Latin or numeric piece such
// as "465.1 GB" keeps its order beside Arabic words.
QString wrapLeftToRight(const QString& text);
// Wrapped only on an Arabic screen, where the order would otherwise break.
QString leftToRightIn(const QString& text, const AppLocalizations& l);
// Two figures for the two parts of a label such as "Cores/threads": "4 / 8".
// They follow the label's reading order: in Arabic the first stands on the
// right, under the label's first word. Right-to-left marks before and after
// the first figure keep the pair from being laid out left to right, as one
// run or as a value that begins with a digit.
QString figurePair(const QString& first, const QString& second, const AppLocalizations& l);

// The colour of a disk health figure: slate without one, then green, lime,
// amber, orange and red as it falls.
QColor diskHealthColor(std::optional<std::int64_t> healthPercent);

} // namespace brenvik

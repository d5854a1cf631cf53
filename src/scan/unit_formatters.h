#pragma once

#include <QString>

namespace brenvik {

class AppLocalizations;

// A processor clock: "-" below 1 MHz, "950 MHz", "2.40 GHz", and one decimal
// from 10 GHz up ("10.5 GHz"). Both units read the same in both languages.
QString formatClockMhz(double mhz);

// The whole number of milliwatt-hours with the unit of the catalogue's
// language; the process-wide current catalogue when none is given.
QString formatEnergyMwh(double milliwattHours, const AppLocalizations* catalogue = nullptr);

// The whole number of milliwatts with the unit of the catalogue's language
// (the current one when none is given).
QString formatPowerMw(double milliwatts, const AppLocalizations* catalogue = nullptr);

} // namespace brenvik

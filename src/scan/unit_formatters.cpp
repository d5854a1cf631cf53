#include "scan/unit_formatters.h"

#include "base/app_localizations.h"
#include "base/formatters.h"

namespace brenvik {

namespace {

const AppLocalizations& catalogueOr(const AppLocalizations* catalogue)
{
    return catalogue != nullptr ? *catalogue : currentAppLocalizations();
}

} // namespace

QString formatClockMhz(double mhz)
{
    if (!(mhz >= 1)) {
        return QStringLiteral("-");
    }
    if (mhz < 1000) {
        return formatFixed(mhz, 0) + QStringLiteral(" MHz");
    }
    return formatFixed(mhz / 1000, mhz >= 10000 ? 1 : 2) + QStringLiteral(" GHz");
}

QString formatEnergyMwh(double milliwattHours, const AppLocalizations* catalogue)
{
    return formatFixed(milliwattHours, 0) + catalogueOr(catalogue).unitMilliwattHours();
}

QString formatPowerMw(double milliwatts, const AppLocalizations* catalogue)
{
    return formatFixed(milliwatts, 0) + catalogueOr(catalogue).unitMilliwatts();
}


} // namespace brenvik

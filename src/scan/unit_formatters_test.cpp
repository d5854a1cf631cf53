#include "scan/unit_formatters.h"

#include "base/app_localizations.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;

TEST(UnitFormatters, ClockSpeedsInMegaOrGigahertz)
{
    struct Case {
        double mhz;
        QString text;
    };
    const Case cases[] = {
        {0, u"-"_s},
        {0.5, u"-"_s},
        {-100, u"-"_s},
        {1, u"1 MHz"_s},
        {999, u"999 MHz"_s},
        {1000, u"1.00 GHz"_s},
        {2400, u"2.40 GHz"_s},
        {1895, u"1.90 GHz"_s},
        {9999, u"10.00 GHz"_s},
        {10000, u"10.0 GHz"_s},
        {12345, u"12.3 GHz"_s},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatClockMhz(c.mhz), c.text) << c.mhz;
    }
}

TEST(UnitFormatters, EnergyAndPowerAreWholeNumbersWithTheLanguagesUnit)
{
    const EnglishLocalizations en;
    const ArabicLocalizations ar;
    EXPECT_EQ(formatEnergyMwh(45000, &en), u"45000 mWh"_s);
    EXPECT_EQ(formatEnergyMwh(45000, &ar), u"45000 م.و.س"_s);
    EXPECT_EQ(formatEnergyMwh(41999.5, &en), u"42000 mWh"_s);
    EXPECT_EQ(formatPowerMw(12345.4, &en), u"12345 mW"_s);
    EXPECT_EQ(formatPowerMw(8000, &ar), u"8000 م.و"_s);
}

TEST(UnitFormatters, WithoutACatalogueTheCurrentLanguageIsUsed)
{
    applyLocale(u"en"_s);
    EXPECT_EQ(formatEnergyMwh(10), u"10 mWh"_s);
    applyLocale(u"ar"_s);
    EXPECT_EQ(formatPowerMw(10), u"10 م.و"_s);
}

} // namespace
} // namespace brenvik

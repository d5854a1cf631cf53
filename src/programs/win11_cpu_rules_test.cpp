#include "programs/win11_cpu_rules.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

TEST(Win11Processors, NamesAreNormalised)
{
    EXPECT_EQ(normalizeCpuName(QStringLiteral("  Intel(R)  Core(TM)\ti5-8250U CPU @ 1.60GHz ")),
        QStringLiteral("INTEL CORE I5-8250U CPU @ 1.60GHZ"));
    EXPECT_EQ(normalizeCpuName(QStringLiteral("AMD FX(tm)-8350 (c) Eight-Core\n(r)")), QStringLiteral("AMD FX-8350 EIGHT-CORE"));
    EXPECT_EQ(normalizeCpuName(QStringLiteral("Snapdragon (TM) 8cx")), QStringLiteral("SNAPDRAGON 8CX"));
    EXPECT_EQ(normalizeCpuName(QStringLiteral(" \t ")), QString());
}

// Expected classes come from Microsoft's lists of supported Intel, AMD and
// Qualcomm processors for Windows 11, not from the rules themselves.
TEST(Win11Processors, FamilyGenerationAndSupport)
{
    using K = CpuNoteKind;
    using S = CpuSupport;
    struct Case {
        const char* name;
        CpuNoteKind kind;
        const char* detail;
        CpuSupport support;
    };
    const Case cases[] = {
        { "Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz", K::intelGen, "8", S::yes },
        { "Intel(R) Core(TM) i7-7700HQ CPU @ 2.80GHz", K::intelOldGen, "7", S::no },
        { "Intel(R) Core(TM) i7-10510U CPU @ 1.80GHz", K::intelGen, "10", S::yes },
        { "11th Gen Intel(R) Core(TM) i5-1135G7 @ 2.40GHz", K::intelGen, "11", S::yes },
        { "12th Gen Intel(R) Core(TM) i7-12700H", K::intelGen, "12", S::yes },
        { "Intel(R) Core(TM) i3-2100 CPU @ 3.10GHz", K::intelOldGen, "2", S::no },
        // A five-digit model of no known generation falls through to the later rules.
        { "Intel(R) Core(TM) i7-16800H", K::intelUnclassified, "", S::undetermined },
        { "Intel(R) Core(TM) Ultra 7 155H", K::coreUltra, "", S::yes },
        { "Intel(R) Core(TM) i3-N305", K::coreN, "", S::yes },
        { "Intel(R) Xeon(R) E-2124G CPU @ 3.40GHz", K::xeonE2, "", S::yes },
        { "Intel(R) Xeon(R) E-2176M CPU @ 2.70GHz", K::xeonE2, "", S::yes },
        { "Intel(R) Xeon(R) CPU E3-1230 v6 @ 3.50GHz", K::xeonE1, "", S::no },
        { "Intel(R) Xeon(R) CPU E3-1230 V2 @ 3.30GHz", K::xeonE1, "", S::no },
        // A family digit after the E means E3, E5 or E7 whatever the model number.
        { "Intel(R) Xeon(R) CPU E5-2680 v4 @ 2.40GHz", K::xeonE1, "", S::no },
        { "Intel(R) Xeon(R) CPU E5-2620 0 @ 2.00GHz", K::xeonE1, "", S::no },
        { "Intel(R) Xeon(R) CPU E7-8890 v3 @ 2.50GHz", K::xeonE1, "", S::no },
        { "Intel(R) Xeon(R) W-2245 CPU @ 3.90GHz", K::xeonScalable, "", S::yes },
        { "Intel(R) Xeon(R) Gold 6248R CPU @ 3.00GHz", K::xeonScalable, "", S::yes },
        // Left as the rules have it: every Xeon D counts as recent, the
        // Broadwell D-1500 parts included.
        { "Intel(R) Xeon(R) D-1540 CPU @ 2.00GHz", K::xeonScalable, "", S::yes },
        { "Intel(R) Xeon(R) CPU X5670 @ 2.93GHz", K::xeonUnclassified, "", S::undetermined },
        { "Intel(R) Pentium(R) Gold G5400 CPU @ 3.70GHz", K::pentiumGold, "", S::yes },
        { "Intel(R) Celeron(R) N100", K::celeronN, "", S::yes },
        { "Intel(R) Celeron(R) N4020 CPU @ 1.10GHz", K::celeronOther, "", S::no },
        { "Intel(R) Pentium(R) Silver N5000 CPU @ 1.10GHz", K::pentiumSilver, "", S::no },
        { "Intel(R) Pentium(R) J4205 CPU @ 1.50GHz", K::pentiumSilver, "", S::no },
        { "Intel(R) Atom(TM) x5-Z8350 CPU @ 1.44GHz", K::atom, "", S::no },
        { "Genuine Intel(R) CPU 0000 @ 2.20GHz", K::intelUnclassified, "", S::undetermined },
        { "AMD Ryzen 5 1600 Six-Core Processor", K::ryzen1000, "", S::no },
        { "AMD Ryzen 7 5800H with Radeon Graphics", K::ryzenSeries, "5800", S::yes },
        { "AMD Ryzen 5 2500U with Radeon Vega Mobile Gfx", K::ryzenSeries, "2500", S::yes },
        // Left as the rules have it: PRO between the tier and the model matches no pattern.
        { "AMD Ryzen 7 PRO 4750U with Radeon Graphics", K::amdUnclassified, "", S::undetermined },
        { "AMD Ryzen Threadripper 2950X 16-Core Processor", K::threadripper2, "", S::yes },
        { "AMD Ryzen Threadripper 1950X 16-Core Processor", K::threadripperUnknown, "", S::undetermined },
        { "AMD EPYC 7302P 16-Core Processor", K::epyc, "", S::undetermined },
        { "AMD A6-9220 RADEON R4, 5 COMPUTE CORES 2C+3G", K::apuAthlon, "", S::no },
        { "AMD A10-9600P RADEON R5, 10 COMPUTE CORES 4C+6G", K::apuAthlon, "", S::no },
        { "AMD Athlon Silver 3050U with Radeon Graphics", K::athlonGoldSilver, "", S::no },
        { "AMD Athlon II X2 250 Processor", K::apuAthlon, "", S::no },
        { "AMD FX(tm)-8350 Eight-Core Processor", K::fx, "", S::no },
        { "AMD Sempron(tm) 145 Processor", K::amdUnclassified, "", S::undetermined },
        { "Snapdragon (TM) 8cx @ 2.84 GHz", K::snapdragon, "", S::yes },
        { "Snapdragon(R) 7c Gen 2", K::snapdragon, "", S::yes },
        { "Microsoft SQ2 @ 3.15 GHz", K::sq, "", S::yes },
        { "Qualcomm Technologies Inc Snapdragon 850", K::snapdragon, "", S::yes },
        { "Qualcomm(R) Kryo(TM) 495", K::qualcommUnclassified, "", S::undetermined },
        { "VIA Nano U3500@1000MHz", K::unknownVendor, "", S::undetermined },
        { "   ", K::noName, "", S::undetermined },
    };
    for (const Case& c : cases) {
        const CpuClassification got = classifyCpuForWin11(QString::fromUtf8(c.name));
        EXPECT_EQ(toString(got.note.kind), toString(c.kind)) << c.name;
        EXPECT_EQ(got.note.detail, QString::fromUtf8(c.detail)) << c.name;
        EXPECT_EQ(got.support, c.support) << c.name;
    }
}

} // namespace
} // namespace brenvik

#include "base/app_localizations.h"
#include "scan/scan_warning.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;

TEST(ScanWarningText, NamesTheTwoProcessorNames)
{
    const ScanWarning mismatch { ScanWarningKind::cpuIdentityMismatch, u"Intel(R) Core(TM) i7-8650U"_s,
        u"Intel(R) Core(TM) i5-8250U"_s };
    EXPECT_EQ(scanWarningText(EnglishLocalizations(), mismatch),
        u"🚩 The CPU name Windows reports (\"Intel(R) Core(TM) i7-8650U\") does not match what the hardware actually "
        u"reads (\"Intel(R) Core(TM) i5-8250U\") — possibly spoofed/edited; verify manually before buying"_s);
    const QString arabic = scanWarningText(ArabicLocalizations(), mismatch);
    EXPECT_TRUE(arabic.contains(u"\"Intel(R) Core(TM) i7-8650U\""_s));
    EXPECT_TRUE(arabic.contains(u"المعالج"_s));
}

TEST(ScanWarningText, EveryKindHasItsNote)
{
    const std::pair<ScanWarningKind, QString> cases[] = {
        { ScanWarningKind::disksUnreadable, u"Could not read the physical disks (may need higher privileges)"_s },
        { ScanWarningKind::noEdid, u"No display panel information (EDID) was detected"_s },
        { ScanWarningKind::smartUnavailable,
            u"SMART (ATA) attributes are not available for this controller — common with NVMe"_s },
        { ScanWarningKind::reliabilityNeedsAdmin,
            u"Disk reliability data (wear/temperature/errors) requires running the app as administrator — from Settings"_s },
        { ScanWarningKind::powercfgUnavailable, u"The powercfg report is unavailable — the cycle count may be missing"_s },
    };
    for (const auto& [kind, text] : cases) {
        EXPECT_EQ(scanWarningText(EnglishLocalizations(), { kind, {}, {} }), text);
        EXPECT_FALSE(scanWarningText(ArabicLocalizations(), { kind, {}, {} }).isEmpty());
    }
}

} // namespace
} // namespace brenvik

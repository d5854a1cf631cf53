#include "scan/device_labels.h"

#include "base/app_theme.h"
#include "scan/scan_test_support.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using testing::kEnglish;
using testing::kArabic;

TEST(DeviceLabels, ShortDurationsAtTheirUnitBoundaries)
{
    const struct {
        std::int64_t seconds;
        const char* english;
        const char* arabic;
    } cases[] = {
        {0, "0s", "0 ث"},
        {59, "59s", "59 ث"},
        {60, "1m", "1 د"},
        {3599, "59m", "59 د"},
        {3600, "1h 0m", "1 س 0 د"},
        {7384, "2h 3m", "2 س 3 د"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(formatDurationShort(c.seconds, kEnglish), QString::fromUtf8(c.english));
        EXPECT_EQ(formatDurationShort(c.seconds, kArabic), QString::fromUtf8(c.arabic));
    }
}

TEST(DeviceLabels, FigurePairKeepsTwoRunsInArabic)
{
    EXPECT_EQ(figurePair(QStringLiteral("4"), QStringLiteral("8"), kEnglish), QStringLiteral("4 / 8"));
    // Right-to-left marks around the first figure; the screens draw the pair
    // right to left (see the Arabic order table of the screen texts).
    EXPECT_EQ(figurePair(QStringLiteral("4"), QStringLiteral("8"), kArabic), QString::fromUtf8("\u200F4\u200F / 8"));
}

TEST(DeviceLabels, BootSpeedJudgesExactSecondsButShowsThemRounded)
{
    const struct {
        std::int64_t ms;
        BootSpeed speed;
        const char* label;
    } cases[] = {
        {19999, BootSpeed::excellent, "Excellent (20s)"},
        {20000, BootSpeed::good, "Good (20s)"},
        {39499, BootSpeed::good, "Good (39s)"},
        {40000, BootSpeed::slow, "Slow (40s)"},
        {59999, BootSpeed::slow, "Slow (60s)"},
        {60000, BootSpeed::verySlow, "Very slow (60s)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(bootSpeedOf(c.ms), c.speed);
        EXPECT_EQ(bootSpeedLabel(c.ms, kEnglish), QString::fromUtf8(c.label));
    }
    EXPECT_EQ(bootSpeedLabel(std::nullopt, kEnglish), QStringLiteral("Unknown"));
    EXPECT_EQ(bootSpeedLabel(17840, kArabic), QStringLiteral("ممتاز (18 ث)"));
}

TEST(DeviceLabels, MemoryTypeAndFormFactorNames)
{
    const std::pair<std::int64_t, const char*> types[] = {
        {0, "Unknown"}, {1, "Other"}, {2, "DRAM"}, {20, "DDR"}, {21, "DDR2"}, {22, "DDR2 FB-DIMM"},
        {24, "DDR3"}, {26, "DDR4"}, {34, "DDR5"}, {35, "LPDDR5"}, {30, "Type 30"},
    };
    for (const auto& [code, name] : types) {
        EXPECT_EQ(memoryTypeLabel(code, kEnglish), QString::fromUtf8(name)) << code;
    }
    const std::pair<std::int64_t, const char*> forms[] = {{0, "Unknown"}, {8, "DIMM"}, {12, "SODIMM"}, {13, "SRIMM"}, {9, "Form factor 9"}};
    for (const auto& [code, name] : forms) {
        EXPECT_EQ(formFactorLabel(code, kEnglish), QString::fromUtf8(name)) << code;
    }
    EXPECT_EQ(memoryTypeLabel(30, kArabic), QStringLiteral("النوع 30"));
}

TEST(DeviceLabels, DiskHealthColourFallsInSteps)
{
    const std::pair<std::optional<std::int64_t>, QColor> cases[] = {
        {std::nullopt, QColor(0x64, 0x74, 0x8B)}, {100, QColor(0x16, 0xA3, 0x4A)}, {90, QColor(0x16, 0xA3, 0x4A)},
        {89, QColor(0x65, 0xA3, 0x0D)},          {80, QColor(0x65, 0xA3, 0x0D)},  {79, QColor(0xF5, 0x9E, 0x0B)},
        {65, QColor(0xF5, 0x9E, 0x0B)},          {64, QColor(0xEA, 0x58, 0x0C)},  {50, QColor(0xEA, 0x58, 0x0C)},
        {49, QColor(0xDC, 0x26, 0x26)},          {0, QColor(0xDC, 0x26, 0x26)},
    };
    for (const auto& [figure, colour] : cases) {
        EXPECT_EQ(diskHealthColor(figure), colour) << figure.value_or(-1);
    }
}

TEST(DeviceLabels, LicenseStates)
{
    EXPECT_EQ(windowsLicenseLabel(WindowsLicenseState::activated, kEnglish), QStringLiteral("Licensed and activated"));
    EXPECT_EQ(windowsLicenseLabel(WindowsLicenseState::notActivated, kEnglish), QStringLiteral("Not activated"));
    EXPECT_EQ(windowsLicenseLabel(WindowsLicenseState::gracePeriod, kEnglish), QStringLiteral("Grace period"));
    EXPECT_EQ(windowsLicenseLabel(WindowsLicenseState::unknown, kEnglish), QStringLiteral("Unknown"));
    EXPECT_EQ(windowsLicenseLabel(WindowsLicenseState::gracePeriod, kArabic), QStringLiteral("فترة سماح"));
}

} // namespace
} // namespace brenvik

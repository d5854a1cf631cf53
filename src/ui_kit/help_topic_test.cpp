#include "ui_kit/help_topic.h"

#include "base/route_table.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <set>

namespace brenvik {
namespace {

const AppLocalizations& english()
{
    return lookupAppLocalizations(QLocale(QLocale::English));
}

const AppLocalizations& arabic()
{
    return lookupAppLocalizations(QLocale(QLocale::Arabic));
}

TEST(HelpSection, SplitsAtLineFeedsAndDropsBlankPieces)
{
    EXPECT_EQ(helpSectionLines(QStringLiteral("One statement.")), QStringList {"One statement."});
    EXPECT_EQ(helpSectionLines(QStringLiteral("  first \n\n second\n")), (QStringList {"first", "second"}));
    EXPECT_EQ(helpSectionLines(QStringLiteral("a\n \t \nb\nc")), (QStringList {"a", "b", "c"}));
    EXPECT_TRUE(helpSectionLines(QStringLiteral(" \n\n")).isEmpty());
    EXPECT_TRUE(helpSectionLines(QString()).isEmpty());
}

TEST(HelpTopic, TextFormAndParse)
{
    EXPECT_EQ(toString(HelpTopic::diskUsage), QStringLiteral("HelpTopic.diskUsage"));
    EXPECT_EQ(toString(HelpTopic::quickScan), QStringLiteral("HelpTopic.quickScan"));
    EXPECT_EQ(toString(HelpTopic::compare), QStringLiteral("HelpTopic.compare"));
    for (std::size_t i = 0; i < kHelpTopicNames.size(); ++i) {
        EXPECT_EQ(parseHelpTopic(kHelpTopicNames[i]), static_cast<HelpTopic>(i));
    }
    EXPECT_EQ(parseHelpTopic("DiskUsage"), std::nullopt);
}

TEST(HelpTopic, EveryScreenRouteButSettingsAndTheTestPagesHasItsTopic)
{
    std::set<HelpTopic> seen;
    for (const RouteDef& route : appRoutes()) {
        const std::optional<HelpTopic> topic = helpTopicForRoute(route.pattern);
        const bool exempt = route.pattern == QLatin1String("/settings") || route.pattern.startsWith(QLatin1String("/tests/"));
        EXPECT_EQ(topic.has_value(), !exempt) << route.pattern.toStdString();
        if (topic) {
            EXPECT_EQ(helpTopicRoute(*topic), route.pattern);
            seen.insert(*topic);
        }
    }
    EXPECT_EQ(seen.size(), kHelpTopicNames.size());
    EXPECT_EQ(helpTopicForRoute(QStringLiteral("/history/:deviceId/compare")), HelpTopic::compare);
    EXPECT_EQ(helpTopicForRoute(QStringLiteral("/details/updates")), HelpTopic::drivers);
}

TEST(HelpTopic, EveryTopicHasItsTextsInBothLanguages)
{
    // The topics that carry "Before you start".
    const std::set<HelpTopic> withBefore = {
        HelpTopic::quickScan, HelpTopic::system,   HelpTopic::storage,   HelpTopic::parts,       HelpTopic::testsHub,
        HelpTopic::cpuStress, HelpTopic::gpuStress, HelpTopic::ramTest,   HelpTopic::drivers,     HelpTopic::network,
        HelpTopic::bsod,      HelpTopic::win11,     HelpTopic::rescue,    HelpTopic::usbRepair,   HelpTopic::capacity,
        HelpTopic::cleaner,   HelpTopic::diskUsage, HelpTopic::startup,   HelpTopic::uninstaller, HelpTopic::history,
        HelpTopic::compare,
    };
    for (std::size_t i = 0; i < kHelpTopicNames.size(); ++i) {
        const auto topic = static_cast<HelpTopic>(i);
        const HelpTopicText en = helpTopicText(topic, english());
        const HelpTopicText ar = helpTopicText(topic, arabic());
        for (const HelpTopicText* text : {&en, &ar}) {
            EXPECT_FALSE(text->title.isEmpty()) << kHelpTopicNames[i];
            EXPECT_FALSE(helpSectionLines(text->whatItDoes).isEmpty()) << kHelpTopicNames[i];
            EXPECT_FALSE(helpSectionLines(text->whenToUse).isEmpty()) << kHelpTopicNames[i];
            EXPECT_FALSE(helpSectionLines(text->readingResults).isEmpty()) << kHelpTopicNames[i];
            EXPECT_EQ(text->beforeYouStart.has_value(), withBefore.count(topic) == 1) << kHelpTopicNames[i];
        }
        EXPECT_NE(en.readingResults, ar.readingResults) << kHelpTopicNames[i];
        EXPECT_EQ(helpSectionLines(en.readingResults).size(), helpSectionLines(ar.readingResults).size())
            << kHelpTopicNames[i] << ": both languages make the same statements";
    }
}

TEST(HelpTopic, TitlesAsTheScreensNameThemselves)
{
    const struct {
        HelpTopic topic;
        const char* english;
        const char* arabic;
    } cases[] = {
        {HelpTopic::quickScan, "Quick scan", "الفحص السريع"},
        {HelpTopic::drivers, "Drivers & Windows updates", "التعريفات وتحديثات ويندوز"},
        {HelpTopic::network, "Network & Internet Diagnostics", "تشخيص الشبكة والإنترنت"},
        {HelpTopic::removedApps, "Removed programs log", "سجل المُزالة"},
        {HelpTopic::compare, "Before / after comparison", "مقارنة قبل / بعد"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(helpTopicText(c.topic, english()).title, QString::fromUtf8(c.english));
        EXPECT_EQ(helpTopicText(c.topic, arabic()).title, QString::fromUtf8(c.arabic));
    }
    EXPECT_EQ(helpSectionLines(helpTopicText(HelpTopic::storage, english()).readingResults).size(), 5);
    EXPECT_EQ(helpSectionLines(helpTopicText(HelpTopic::capacity, arabic()).readingResults).size(), 3);
}

} // namespace
} // namespace brenvik

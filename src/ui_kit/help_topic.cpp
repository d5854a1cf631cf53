#include "ui_kit/help_topic.h"


namespace brenvik {

QString toString(HelpTopic topic)
{
    return QStringLiteral("HelpTopic.") + QLatin1String(kHelpTopicNames[static_cast<std::size_t>(topic)]);
}

std::optional<HelpTopic> parseHelpTopic(std::string_view name)
{
    for (std::size_t i = 0; i < kHelpTopicNames.size(); ++i) {
        if (kHelpTopicNames[i] == name) {
            return static_cast<HelpTopic>(i);
        }
    }
    return std::nullopt;
}

QString helpTopicRoute(HelpTopic topic)
{
    switch (topic) {
    case HelpTopic::quickScan:
        return QStringLiteral("/");
    case HelpTopic::system:
        return QStringLiteral("/details/system");
    case HelpTopic::cpu:
        return QStringLiteral("/details/cpu");
    case HelpTopic::memory:
        return QStringLiteral("/details/memory");
    case HelpTopic::storage:
        return QStringLiteral("/details/storage");
    case HelpTopic::battery:
        return QStringLiteral("/details/battery");
    case HelpTopic::display:
        return QStringLiteral("/details/display");
    case HelpTopic::parts:
        return QStringLiteral("/details/parts");
    case HelpTopic::testsHub:
        return QStringLiteral("/tests");
    case HelpTopic::cpuStress:
        return QStringLiteral("/details/cpu/stress");
    case HelpTopic::gpuStress:
        return QStringLiteral("/details/display/stress");
    case HelpTopic::ramTest:
        return QStringLiteral("/details/memory/test");
    case HelpTopic::drivers:
        return QStringLiteral("/details/updates");
    case HelpTopic::network:
        return QStringLiteral("/details/network");
    case HelpTopic::bsod:
        return QStringLiteral("/details/bsod");
    case HelpTopic::win11:
        return QStringLiteral("/details/win11");
    case HelpTopic::rescue:
        return QStringLiteral("/details/rescue-kit");
    case HelpTopic::usbRepair:
        return QStringLiteral("/details/usb-repair");
    case HelpTopic::capacity:
        return QStringLiteral("/details/usb-repair/capacity-test");
    case HelpTopic::cleaner:
        return QStringLiteral("/cleaner");
    case HelpTopic::quarantine:
        return QStringLiteral("/details/quarantine");
    case HelpTopic::diskUsage:
        return QStringLiteral("/details/disk-usage");
    case HelpTopic::startup:
        return QStringLiteral("/details/startup");
    case HelpTopic::uninstaller:
        return QStringLiteral("/details/uninstaller");
    case HelpTopic::removedApps:
        return QStringLiteral("/details/removed-apps");
    case HelpTopic::history:
        return QStringLiteral("/history");
    case HelpTopic::deviceHistory:
        return QStringLiteral("/history/:deviceId");
    case HelpTopic::compare:
        return QStringLiteral("/history/:deviceId/compare");
    }
    return QStringLiteral("/");
}

std::optional<HelpTopic> helpTopicForRoute(const QString& pattern)
{
    for (std::size_t i = 0; i < kHelpTopicNames.size(); ++i) {
        if (helpTopicRoute(static_cast<HelpTopic>(i)) == pattern) {
            return static_cast<HelpTopic>(i);
        }
    }
    return std::nullopt;
}

HelpTopicText helpTopicText(HelpTopic topic, const AppLocalizations& l)
{
    switch (topic) {
    case HelpTopic::quickScan:
        return {l.helpTitleQuickScan(), l.helpWhatQuickScan(), l.helpWhenQuickScan(), l.helpReadingQuickScan(), l.helpBeforeQuickScan()};
    case HelpTopic::system:
        return {l.helpTitleSystem(), l.helpWhatSystem(), l.helpWhenSystem(), l.helpReadingSystem(), l.helpBeforeSystem()};
    case HelpTopic::cpu:
        return {l.helpTitleCpu(), l.helpWhatCpu(), l.helpWhenCpu(), l.helpReadingCpu(), std::nullopt};
    case HelpTopic::memory:
        return {l.helpTitleMemory(), l.helpWhatMemory(), l.helpWhenMemory(), l.helpReadingMemory(), std::nullopt};
    case HelpTopic::storage:
        return {l.helpTitleStorage(), l.helpWhatStorage(), l.helpWhenStorage(), l.helpReadingStorage(), l.helpBeforeStorage()};
    case HelpTopic::battery:
        return {l.helpTitleBattery(), l.helpWhatBattery(), l.helpWhenBattery(), l.helpReadingBattery(), std::nullopt};
    case HelpTopic::display:
        return {l.helpTitleDisplay(), l.helpWhatDisplay(), l.helpWhenDisplay(), l.helpReadingDisplay(), std::nullopt};
    case HelpTopic::parts:
        return {l.helpTitleParts(), l.helpWhatParts(), l.helpWhenParts(), l.helpReadingParts(), l.helpBeforeParts()};
    case HelpTopic::testsHub:
        return {l.helpTitleTestsHub(), l.helpWhatTestsHub(), l.helpWhenTestsHub(), l.helpReadingTestsHub(), l.helpBeforeTestsHub()};
    case HelpTopic::cpuStress:
        return {l.helpTitleCpuStress(), l.helpWhatCpuStress(), l.helpWhenCpuStress(), l.helpReadingCpuStress(), l.helpBeforeCpuStress()};
    case HelpTopic::gpuStress:
        return {l.helpTitleGpuStress(), l.helpWhatGpuStress(), l.helpWhenGpuStress(), l.helpReadingGpuStress(), l.helpBeforeGpuStress()};
    case HelpTopic::ramTest:
        return {l.helpTitleRamTest(), l.helpWhatRamTest(), l.helpWhenRamTest(), l.helpReadingRamTest(), l.helpBeforeRamTest()};
    case HelpTopic::drivers:
        return {l.helpTitleDrivers(), l.helpWhatDrivers(), l.helpWhenDrivers(), l.helpReadingDrivers(), l.helpBeforeDrivers()};
    case HelpTopic::network:
        return {l.helpTitleNetwork(), l.helpWhatNetwork(), l.helpWhenNetwork(), l.helpReadingNetwork(), l.helpBeforeNetwork()};
    case HelpTopic::bsod:
        return {l.helpTitleBsod(), l.helpWhatBsod(), l.helpWhenBsod(), l.helpReadingBsod(), l.helpBeforeBsod()};
    case HelpTopic::win11:
        return {l.helpTitleWin11(), l.helpWhatWin11(), l.helpWhenWin11(), l.helpReadingWin11(), l.helpBeforeWin11()};
    case HelpTopic::rescue:
        return {l.helpTitleRescue(), l.helpWhatRescue(), l.helpWhenRescue(), l.helpReadingRescue(), l.helpBeforeRescue()};
    case HelpTopic::usbRepair:
        return {l.helpTitleUsbRepair(), l.helpWhatUsbRepair(), l.helpWhenUsbRepair(), l.helpReadingUsbRepair(), l.helpBeforeUsbRepair()};
    case HelpTopic::capacity:
        return {l.helpTitleCapacity(), l.helpWhatCapacity(), l.helpWhenCapacity(), l.helpReadingCapacity(), l.helpBeforeCapacity()};
    case HelpTopic::cleaner:
        return {l.helpTitleCleaner(), l.helpWhatCleaner(), l.helpWhenCleaner(), l.helpReadingCleaner(), l.helpBeforeCleaner()};
    case HelpTopic::quarantine:
        return {l.helpTitleQuarantine(), l.helpWhatQuarantine(), l.helpWhenQuarantine(), l.helpReadingQuarantine(), std::nullopt};
    case HelpTopic::diskUsage:
        return {l.helpTitleDiskUsage(), l.helpWhatDiskUsage(), l.helpWhenDiskUsage(), l.helpReadingDiskUsage(), l.helpBeforeDiskUsage()};
    case HelpTopic::startup:
        return {l.helpTitleStartup(), l.helpWhatStartup(), l.helpWhenStartup(), l.helpReadingStartup(), l.helpBeforeStartup()};
    case HelpTopic::uninstaller:
        return {l.helpTitleUninstaller(), l.helpWhatUninstaller(), l.helpWhenUninstaller(), l.helpReadingUninstaller(), l.helpBeforeUninstaller()};
    case HelpTopic::removedApps:
        return {l.helpTitleRemovedApps(), l.helpWhatRemovedApps(), l.helpWhenRemovedApps(), l.helpReadingRemovedApps(), std::nullopt};
    case HelpTopic::history:
        return {l.helpTitleHistory(), l.helpWhatHistory(), l.helpWhenHistory(), l.helpReadingHistory(), l.helpBeforeHistory()};
    case HelpTopic::deviceHistory:
        return {l.helpTitleDeviceHistory(), l.helpWhatDeviceHistory(), l.helpWhenDeviceHistory(), l.helpReadingDeviceHistory(), std::nullopt};
    case HelpTopic::compare:
        return {l.helpTitleCompare(), l.helpWhatCompare(), l.helpWhenCompare(), l.helpReadingCompare(), l.helpBeforeCompare()};
    }
    return {};
}

QStringList helpSectionLines(const QString& body)
{
    QStringList lines;
    for (const QString& piece : body.split(QLatin1Char('\n'))) {
        const QString line = piece.trimmed();
        if (!line.isEmpty()) {
            lines << line;
        }
    }
    return lines;
}

} // namespace brenvik

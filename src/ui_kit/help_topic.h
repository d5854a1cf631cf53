#pragma once

#include "base/app_localizations.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <string_view>

namespace brenvik {

// One help sheet per screen that carries the "About this screen" button.
enum class HelpTopic {
    quickScan,
    system,
    cpu,
    memory,
    storage,
    battery,
    display,
    parts,
    testsHub,
    cpuStress,
    gpuStress,
    ramTest,
    drivers,
    network,
    bsod,
    win11,
    rescue,
    usbRepair,
    capacity,
    cleaner,
    quarantine,
    diskUsage,
    startup,
    uninstaller,
    removedApps,
    history,
    deviceHistory,
    compare,
};

inline constexpr std::array<std::string_view, 28> kHelpTopicNames = {
    "quickScan",
    "system",
    "cpu",
    "memory",
    "storage",
    "battery",
    "display",
    "parts",
    "testsHub",
    "cpuStress",
    "gpuStress",
    "ramTest",
    "drivers",
    "network",
    "bsod",
    "win11",
    "rescue",
    "usbRepair",
    "capacity",
    "cleaner",
    "quarantine",
    "diskUsage",
    "startup",
    "uninstaller",
    "removedApps",
    "history",
    "deviceHistory",
    "compare",
};

// "HelpTopic." + the value name.
QString toString(HelpTopic topic);
std::optional<HelpTopic> parseHelpTopic(std::string_view name);

// The route pattern of the topic's screen, and the topic of a route pattern
// (none for the settings page and the hands-on test pages).
QString helpTopicRoute(HelpTopic topic);
std::optional<HelpTopic> helpTopicForRoute(const QString& pattern);

// The texts of one topic in one language. Each text may hold several lines
// separated by line feeds, one statement per line.
struct HelpTopicText {
    QString title;
    QString whatItDoes;
    QString whenToUse;
    QString readingResults;
    std::optional<QString> beforeYouStart;
};

HelpTopicText helpTopicText(HelpTopic topic, const AppLocalizations& l);

// The lines of a section body: split at every line feed, trimmed, empty ones dropped.
QStringList helpSectionLines(const QString& body);

} // namespace brenvik

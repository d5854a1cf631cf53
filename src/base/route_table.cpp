#include "base/route_table.h"

#include <QStringList>
#include <QUrl>

namespace brenvik {

const std::vector<RouteDef>& appRoutes()
{
    static const std::vector<RouteDef> routes = [] {
        std::vector<RouteDef> list = {
            {QStringLiteral("/"), QStringLiteral("dashboard"), 0},
            {QStringLiteral("/tests"), QStringLiteral("tests"), 1},
            {QStringLiteral("/cleaner"), QStringLiteral("cleaner"), 2},
            {QStringLiteral("/history"), QStringLiteral("history"), 3},
            {QStringLiteral("/settings"), QStringLiteral("settings"), 4},
            {QStringLiteral("/history/:deviceId"), {}},
            {QStringLiteral("/history/:deviceId/compare"), {}},
        };
        // One page per hands-on test, in the order the tests hub lists them.
        for (const char* test : {"display", "keyboard", "touchpad", "audio", "camera", "ports", "network"}) {
            list.push_back({QStringLiteral("/tests/") + QLatin1String(test), {}});
        }
        for (const char* page : {"system", "cpu", "cpu/stress", "memory", "memory/test", "storage", "battery", "display",
                                 "display/stress", "updates", "network", "rescue-kit", "bsod", "parts", "win11",
                                 "disk-usage", "quarantine", "startup", "uninstaller", "removed-apps", "usb-repair",
                                 "usb-repair/capacity-test"}) {
            list.push_back({QStringLiteral("/details/") + QLatin1String(page), {}});
        }
        return list;
    }();
    return routes;
}

QString branchLocation(int branch)
{
    for (const RouteDef& route : appRoutes()) {
        if (route.branch == branch) {
            return route.pattern;
        }
    }
    return QStringLiteral("/");
}

namespace {

// "/" has no segments; every other path keeps its empty segments so that
// "/history//compare" names no device and matches nothing.
QStringList segmentsOf(const QString& path)
{
    return path == QLatin1String("/") ? QStringList {} : path.mid(1).split(QLatin1Char('/'));
}

} // namespace

std::optional<RouteMatch> matchRoute(const QString& location)
{
    if (!location.startsWith(QLatin1Char('/'))) {
        return std::nullopt;
    }
    const QStringList given = segmentsOf(location);
    for (const RouteDef& route : appRoutes()) {
        const QStringList pattern = segmentsOf(route.pattern);
        if (pattern.size() != given.size()) {
            continue;
        }
        RouteMatch match {&route, location, {}};
        bool matches = true;
        for (qsizetype i = 0; i < pattern.size() && matches; ++i) {
            if (pattern[i].startsWith(QLatin1Char(':')) && !given[i].isEmpty()) {
                match.params.insert(pattern[i].mid(1), QUrl::fromPercentEncoding(given[i].toUtf8()));
            } else {
                matches = pattern[i] == given[i];
            }
        }
        if (matches) {
            return match;
        }
    }
    return std::nullopt;
}

} // namespace brenvik

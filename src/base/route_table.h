#pragma once

#include <QMap>
#include <QString>

#include <optional>
#include <vector>

namespace brenvik {

// One route of the program: a path pattern whose ":name" segments are path
// parameters, its name when it has one, and for the five shell branches the
// branch index (-1 for pages pushed over the shell).
struct RouteDef {
    QString pattern;
    QString name;
    int branch = -1;

    bool isBranch() const { return branch >= 0; }
};

inline constexpr int kBranchCount = 5;

// Every route, the five branches first, in the order of the table.
const std::vector<RouteDef>& appRoutes();

// The start location of a branch ("/", "/tests", "/cleaner", "/history", "/settings").
QString branchLocation(int branch);

// A location resolved to its route, with the path parameters as given in the
// location (percent-decoded, otherwise unconverted).
struct RouteMatch {
    const RouteDef* route = nullptr;
    QString location;
    QMap<QString, QString> params;

    QString param(const QString& name) const { return params.value(name); }
};

std::optional<RouteMatch> matchRoute(const QString& location);

} // namespace brenvik

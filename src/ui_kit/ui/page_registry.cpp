#include "ui_kit/ui/page_registry.h"

#include <algorithm>
#include <stdexcept>

namespace brenvik {

void PageRegistry::add(const QString& pattern, PageBuilder builder)
{
    const std::vector<RouteDef>& routes = appRoutes();
    if (std::none_of(routes.begin(), routes.end(), [&](const RouteDef& route) { return route.pattern == pattern; })) {
        throw std::invalid_argument("no route " + pattern.toStdString());
    }
    m_builders.insert(pattern, std::move(builder));
}

const PageBuilder* PageRegistry::find(const QString& pattern) const
{
    const auto found = m_builders.constFind(pattern);
    return found == m_builders.constEnd() ? nullptr : &found.value();
}

} // namespace brenvik

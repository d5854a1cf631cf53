#pragma once

#include "base/app_container.h"
#include "base/route_table.h"

#include <QHash>
#include <QString>
#include <QWidget>

#include <functional>

namespace brenvik {

// What a page builder gets: the application's state container and the
// matched location with its path parameters.
struct PageContext {
    AppContainer& container;
    const RouteMatch& match;
};

using PageBuilder = std::function<QWidget*(const PageContext&)>;

// The pages of the routes, by route pattern. Each subsystem adds its own pages
// from its ui library in a function named register<Folder>Pages(PageRegistry&),
// defined in src/<folder>/ui/<folder>_pages.cpp; the build calls every such
// function it finds. A route nobody registered shows a placeholder page.
class PageRegistry {
public:
    void add(const QString& pattern, PageBuilder builder);
    const PageBuilder* find(const QString& pattern) const;

private:
    QHash<QString, PageBuilder> m_builders;
};

} // namespace brenvik

#include "base/app_router.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

TEST(RouteTable, MatchesLocationsWithTheirPathParameters)
{
    struct Case {
        const char* location;
        const char* pattern; // nullptr: no route
        const char* deviceId;
    };
    const Case cases[] = {
        {"/", "/", nullptr},
        {"/history", "/history", nullptr},
        {"/history/17", "/history/:deviceId", "17"},
        {"/history/17/compare", "/history/:deviceId/compare", "17"},
        {"/history/a%20b/compare", "/history/:deviceId/compare", "a b"},
        {"/history//compare", nullptr, nullptr},
        {"/history/17/compare/x", nullptr, nullptr},
        {"/details/usb-repair/capacity-test", "/details/usb-repair/capacity-test", nullptr},
        {"/details/cpu/stress", "/details/cpu/stress", nullptr},
        {"/tests/ports", "/tests/ports", nullptr},
        {"/tests/", nullptr, nullptr},
        {"/nowhere", nullptr, nullptr},
        {"details/cpu", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<RouteMatch> match = matchRoute(QString::fromUtf8(c.location));
        if (c.pattern == nullptr) {
            EXPECT_FALSE(match.has_value()) << c.location;
            continue;
        }
        ASSERT_TRUE(match.has_value()) << c.location;
        EXPECT_EQ(match->route->pattern, QString::fromUtf8(c.pattern)) << c.location;
        EXPECT_EQ(match->param(QStringLiteral("deviceId")), c.deviceId ? QString::fromUtf8(c.deviceId) : QString())
            << c.location;
    }
}

TEST(RouteTable, HasEveryRouteOnceWithTheFiveBranchesFirst)
{
    const std::vector<RouteDef>& routes = appRoutes();
    ASSERT_EQ(routes.size(), 36u);
    const char* branches[] = {"/", "/tests", "/cleaner", "/history", "/settings"};
    const char* names[] = {"dashboard", "tests", "cleaner", "history", "settings"};
    for (int i = 0; i < kBranchCount; ++i) {
        EXPECT_EQ(routes[i].pattern, QString::fromLatin1(branches[i]));
        EXPECT_EQ(routes[i].name, QString::fromLatin1(names[i]));
        EXPECT_EQ(routes[i].branch, i);
        EXPECT_EQ(branchLocation(i), QString::fromLatin1(branches[i]));
    }
    for (std::size_t i = 0; i < routes.size(); ++i) {
        for (std::size_t j = i + 1; j < routes.size(); ++j) {
            EXPECT_NE(routes[i].pattern, routes[j].pattern);
        }
        if (i >= kBranchCount) {
            EXPECT_FALSE(routes[i].isBranch()) << routes[i].pattern.toStdString();
        }
    }
}

QStringList locations(const AppRouter& router)
{
    QStringList list;
    for (const RouteEntry& entry : router.stack()) {
        list << entry.match.location;
    }
    return list;
}

TEST(AppRouter, StartsOnTheDashboardWithNothingToPop)
{
    AppRouter router;
    EXPECT_EQ(router.location(), QStringLiteral("/"));
    EXPECT_TRUE(router.top().isShell());
    EXPECT_EQ(router.currentBranch(), 0);
    EXPECT_FALSE(router.canPop());
}

TEST(AppRouter, PushedPagesLieOverTheShellAndPopBackToIt)
{
    AppRouter router;
    router.go(QStringLiteral("/tests"));
    const std::uint64_t shellKey = router.top().key;
    router.push(QStringLiteral("/tests/display"));
    router.push(QStringLiteral("/history/17/compare"));
    EXPECT_EQ(locations(router), (QStringList {"/tests", "/tests/display", "/history/17/compare"}));
    EXPECT_EQ(router.top().match.param(QStringLiteral("deviceId")), QStringLiteral("17"));
    EXPECT_EQ(router.currentBranch(), 1);

    router.pop();
    router.pop();
    EXPECT_EQ(router.location(), QStringLiteral("/tests"));
    EXPECT_EQ(router.top().key, shellKey) << "the shell underneath is the same one";
    EXPECT_FALSE(router.canPop());
    router.pop();
    EXPECT_EQ(locations(router), QStringList {"/tests"}) << "the last page stays";
}

TEST(AppRouter, SwitchingBranchesKeepsTheShell)
{
    AppRouter router;
    const std::uint64_t shellKey = router.top().key;
    router.go(QStringLiteral("/cleaner"));
    router.go(QStringLiteral("/settings"));
    EXPECT_EQ(router.currentBranch(), 4);
    EXPECT_EQ(router.top().key, shellKey);
    EXPECT_EQ(router.stack().size(), 1u);
}

TEST(AppRouter, GoToAPageReplacesTheStackAndGoingHomeBuildsAFreshShell)
{
    AppRouter router;
    const std::uint64_t shellKey = router.top().key;
    router.go(QStringLiteral("/details/bsod"));
    EXPECT_EQ(locations(router), QStringList {"/details/bsod"});
    EXPECT_FALSE(router.canPop());

    goBackOrHome(nullptr); // the process-wide router is not this one
    EXPECT_EQ(router.location(), QStringLiteral("/details/bsod"));

    QObject window;
    window.setProperty(kWindowRouterProperty, QVariant::fromValue<QObject*>(&router));
    QObject page(&window);
    goBackOrHome(&page);
    EXPECT_EQ(locations(router), QStringList {"/"});
    EXPECT_NE(router.top().key, shellKey);
}

TEST(AppRouter, BackPopsWhenSomethingLiesBelow)
{
    AppRouter router;
    QObject window;
    window.setProperty(kWindowRouterProperty, QVariant::fromValue<QObject*>(&router));
    router.go(QStringLiteral("/history"));
    router.push(QStringLiteral("/details/bsod"));
    goBackOrHome(&window);
    EXPECT_EQ(locations(router), QStringList {"/history"});
    EXPECT_EQ(router.currentBranch(), 3);
}

TEST(AppRouter, PushingABranchSelectsItInTheShellBelow)
{
    AppRouter router;
    router.push(QStringLiteral("/details/network"));
    router.push(QStringLiteral("/history"));
    EXPECT_EQ(locations(router), QStringList {"/history"});
    EXPECT_EQ(router.currentBranch(), 3);

    router.go(QStringLiteral("/details/win11"));
    router.push(QStringLiteral("/tests"));
    EXPECT_EQ(locations(router), (QStringList {"/details/win11", "/tests"})) << "no shell below: it is pushed";
    router.go(QStringLiteral("/cleaner"));
    EXPECT_EQ(locations(router), QStringList {"/cleaner"}) << "going to a branch drops the pages below the shell";
}

TEST(AppRouter, UnknownLocationsChangeNothing)
{
    AppRouter router;
    router.push(QStringLiteral("/details/cpu"));
    QSignalSpy spy(&router, &AppRouter::changed);
    EXPECT_FALSE(router.go(QStringLiteral("/details/unknown")));
    EXPECT_FALSE(router.push(QStringLiteral("/history//compare")));
    EXPECT_EQ(locations(router), (QStringList {"/", "/details/cpu"}));
    EXPECT_EQ(spy.count(), 0);
}

} // namespace
} // namespace brenvik

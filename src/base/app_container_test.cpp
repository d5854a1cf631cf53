#include "base/app_container.h"
#include "base/holder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace brenvik {
namespace {

std::vector<std::string> g_log;

struct Tracked {
    explicit Tracked(std::string name) : name(std::move(name)) { g_log.push_back("create " + this->name); }
    ~Tracked() { g_log.push_back("dispose " + name); }
    std::string name;
};

const HolderDef<Tracked> first {"first", [](AppContainer&) { return std::make_unique<Tracked>("first"); }};
const HolderDef<Tracked> second {"second", [](AppContainer& c) {
                                     c.read(first);
                                     return std::make_unique<Tracked>("second");
                                 }};
const HolderFamily<Tracked, int> perDevice {
    "perDevice", [](AppContainer&, const int& key) { return std::make_unique<Tracked>("device " + std::to_string(key)); },
    [](const int& key) { return QString::number(key); }};

TEST(AppContainer, CreatesLazilyOnceAndDisposesInReverseOrder)
{
    g_log.clear();
    {
        AppContainer container;
        EXPECT_TRUE(g_log.empty());
        Tracked& s = container.read(second);
        EXPECT_EQ(&s, &container.read(second));
        container.read(perDevice, 7);
        container.read(perDevice, 7);
        container.read(perDevice, 8);
    }
    const std::vector<std::string> expected = {"create first",    "create second",   "create device 7", "create device 8",
                                               "dispose device 8", "dispose device 7", "dispose second",  "dispose first"};
    EXPECT_EQ(g_log, expected);
}

TEST(AppContainer, VisitsTheCreatedMembersOfAFamily)
{
    AppContainer container;
    container.read(perDevice, 8);
    container.read(first);
    container.read(perDevice, 3);
    std::vector<std::string> visited;
    container.forEachCreated(perDevice, [&visited](Tracked& t) { visited.push_back(t.name); });
    EXPECT_EQ(visited, (std::vector<std::string> {"device 8", "device 3"}));
}

TEST(AppContainer, OverrideReplacesCreationAndIsRefusedAfterFirstRead)
{
    g_log.clear();
    AppContainer container;
    container.overrideWith(first, [](AppContainer&) { return std::make_unique<Tracked>("fake"); });
    EXPECT_EQ(container.read(first).name, "fake");
    EXPECT_THROW(container.overrideWith(first, [](AppContainer&) { return std::make_unique<Tracked>("late"); }), std::logic_error);
}

TEST(AppContainer, ContainersAreIndependent)
{
    AppContainer a;
    AppContainer b;
    EXPECT_NE(&a.read(first), &b.read(first));
    EXPECT_TRUE(a.exists(first));
    EXPECT_FALSE(a.exists(second));
}

TEST(Holders, ValueAndAsyncHoldersSignalChanges)
{
    ValueHolder<int> value(3);
    int changes = 0;
    QObject::connect(&value, &Holder::changed, [&] { ++changes; });
    value.set(4);
    EXPECT_EQ(value.value(), 4);
    EXPECT_EQ(changes, 1);

    AsyncHolder<int> async;
    EXPECT_TRUE(async.state().isLoading());
    async.setState(AsyncValue<int>::data(5));
    EXPECT_EQ(async.state().value(), 5);
    async.setState(AsyncValue<int>::error(std::make_exception_ptr(std::runtime_error("boom"))));
    EXPECT_TRUE(async.state().hasError());
    EXPECT_EQ(async.state().valueOrNull(), nullptr);
}

} // namespace
} // namespace brenvik

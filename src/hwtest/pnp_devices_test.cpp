#include "hwtest/pnp_devices.h"

#include "system/powershell_daemon.h"
#include "system/system_test_support.h"
#include "testing/test_support.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTimer>
#include <QTest>

#include <algorithm>
#include <deque>
#include <optional>
#include <stdexcept>
#include <variant>

namespace brenvik {
namespace {

using namespace std::chrono_literals;

PnpDevice dev(const char* id, const char* name = "", const char* cls = "USB")
{
    return { QString::fromLatin1(id), QString::fromLatin1(name), QString::fromLatin1(cls) };
}

TEST(PnpDevice, ReadsLenientlyAndTrims)
{
    const struct {
        const char* json;
        PnpDevice device;
    } cases[] = {
        { R"({"InstanceId":" USB\\VID_1 ","FriendlyName":"Flash","Class":"DiskDrive","Status":"OK"})", dev("USB\\VID_1", "Flash", "DiskDrive") },
        { R"({"InstanceId":"X"})", dev("X", "", "") },
        { R"({"InstanceId":"X","FriendlyName":null,"Class":7})", dev("X", "", "7") },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PnpDevice::fromJson(Json::parse(c.json)), c.device) << c.json;
    }
}

TEST(PnpDeviceDiff, MatchesByInstanceIdKeepingEachListsOrder)
{
    const std::vector<PnpDevice> baseline = { dev("a"), dev("b"), dev("c") };
    const PnpDeviceDiff diff = diffPnpDevices(baseline, { dev("d"), dev("a", "renamed"), dev("e") });
    EXPECT_EQ(diff.added, (std::vector<PnpDevice> { dev("d"), dev("e") }));
    EXPECT_EQ(diff.removed, (std::vector<PnpDevice> { dev("b"), dev("c") }));
    EXPECT_EQ(diffPnpDevices(baseline, baseline), PnpDeviceDiff {});
    EXPECT_EQ(diffPnpDevices({}, {}), PnpDeviceDiff {});
}

TEST(PnpDevicesCommand, IsTheOneTheHostAnswers)
{
    EXPECT_STREQ(kPnpDevicesCommand,
                 "Get-PnpDevice -PresentOnly -ErrorAction SilentlyContinue | Where-Object { $_.Class -in "
                 "@('USB','DiskDrive','WPD','Keyboard','Mouse','AudioEndpoint') } | Select-Object "
                 "InstanceId,FriendlyName,Class,Status | ConvertTo-Json -Compress");
}

// Each poll takes the next reply: a JSON value or an error. The replies live
// in a shared state that the poll in flight holds, so it may outlive the test.
class ScriptedPolls {
public:
    using Reply = std::variant<Json, std::exception_ptr>;
    struct State {
        std::deque<Reply> replies;
        int calls = 0;
        int running = 0;
        int maxRunning = 0;
    };

    explicit ScriptedPolls(std::deque<Reply> replies) : m_state(std::make_shared<State>()) { m_state->replies = std::move(replies); }

    PnpDevicesNotifier::Poll poll()
    {
        return [state = m_state] { return next(state); };
    }

    static QCoro::Task<Json> next(std::shared_ptr<State> state)
    {
        ++state->calls;
        ++state->running;
        state->maxRunning = std::max(state->maxRunning, state->running);
        co_await QCoro::sleepFor(5ms);
        --state->running;
        if (state->replies.empty()) {
            co_return Json::array();
        }
        Reply r = state->replies.front();
        state->replies.pop_front();
        if (auto* e = std::get_if<std::exception_ptr>(&r)) {
            std::rethrow_exception(*e);
        }
        co_return std::get<Json>(r);
    }

    const State& state() const { return *m_state; }

private:
    std::shared_ptr<State> m_state;
};

std::exception_ptr failed()
{
    return std::make_exception_ptr(std::runtime_error("PowerShell did not answer"));
}

void runUntil(const std::function<bool()>& done)
{
    for (int i = 0; i < 200 && !done(); ++i) {
        testing::await(QCoro::sleepFor(5ms));
    }
}

TEST(PnpDevicesNotifier, TwoFailuresRepeatTheLastListTheThirdEndsTheStream)
{
    const Json one = Json::parse(R"([{"InstanceId":"a","Class":"USB"}])");
    ScriptedPolls polls({ one, failed(), failed(), one, failed(), failed(), failed(), one });
    PnpDevicesNotifier notifier(polls.poll(), 1ms);
    std::vector<bool> errors;
    std::vector<std::size_t> sizes;
    QObject::connect(&notifier, &Holder::changed, [&] {
        errors.push_back(notifier.state().hasError());
        sizes.push_back(notifier.state().hasData() ? notifier.state().value().size() : 0);
    });
    runUntil([&] { return notifier.state().hasError(); });
    ASSERT_TRUE(notifier.state().hasError());
    EXPECT_EQ(errors, (std::vector<bool> { false, false, false, false, false, false, true }));
    EXPECT_EQ(sizes, (std::vector<std::size_t> { 1, 1, 1, 1, 1, 1, 0 }));
    // The stream has ended: no further polls.
    const int polled = notifier.polls();
    testing::await(QCoro::sleepFor(30ms));
    EXPECT_EQ(notifier.polls(), polled);
    EXPECT_EQ(polls.state().maxRunning, 1);
}

TEST(PnpDevicesNotifier, FailuresBeforeAnyListShowNothingAndRepliesOfAnyShapeAreLists)
{
    ScriptedPolls polls({ failed(), Json::parse(R"({"InstanceId":"only"})"), Json::array() });
    PnpDevicesNotifier notifier(polls.poll(), 1ms);
    // Each change is kept as it happens: the polls run 1 ms apart, so on a
    // loaded machine the next reply may already be in when the test looks.
    std::vector<std::optional<std::vector<PnpDevice>>> shown;
    QObject::connect(&notifier, &Holder::changed, [&] {
        shown.push_back(notifier.state().hasData() ? std::optional(notifier.state().value()) : std::nullopt);
    });
    runUntil([&] { return shown.size() >= 2; });
    ASSERT_GE(shown.size(), 2U);
    EXPECT_EQ(shown[0], std::optional(std::vector<PnpDevice> { dev("only", "", "") })) << "the failure before it changed nothing";
    EXPECT_EQ(shown[1], std::optional(std::vector<PnpDevice> {}));
}

TEST(PnpDevicesNotifier, StopsPollingWhenDestroyed)
{
    ScriptedPolls polls({});
    auto notifier = std::make_unique<PnpDevicesNotifier>(polls.poll(), 1ms);
    runUntil([&] { return notifier->polls() >= 2; });
    notifier.reset();
    const int calls = polls.state().calls;
    testing::await(QCoro::sleepFor(30ms));
    EXPECT_EQ(polls.state().calls, calls);
    EXPECT_EQ(polls.state().running, 0);
}

// The shipped profiles answer the device list in sequence: the baseline, a
// flash drive plugged in twice, unplugged, three failures, the baseline again.
struct MachineDevices {
    const char* machine;
    std::size_t baseline;
};

class PnpDevicesOnAMachine : public testing::SimulatedHostTest, public ::testing::WithParamInterface<MachineDevices> { };

TEST_P(PnpDevicesOnAMachine, PlugUnplugAndFailures)
{
    copyProfile(QString::fromLatin1(GetParam().machine));
    PowerShellDaemon daemon(host());
    SystemQueryService service(daemon);
    PnpDevicesNotifier notifier(pnpDevicesPoll(service), 1ms);
    std::vector<std::size_t> sizes;
    QObject::connect(&notifier, &Holder::changed, [&] {
        if (notifier.state().hasData()) {
            sizes.push_back(notifier.state().value().size());
        }
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return notifier.state().hasError(); }, 30000));
    const std::size_t b = GetParam().baseline;
    // Two failures repeat the unplugged list; the third ends the stream.
    EXPECT_EQ(sizes, (std::vector<std::size_t> { b, b + 2, b + 2, b, b, b }));
    EXPECT_THROW(std::rethrow_exception(notifier.state().error()), std::exception);
}

INSTANTIATE_TEST_SUITE_P(Profiles, PnpDevicesOnAMachine,
                         ::testing::Values(MachineDevices { "healthy-laptop", 5 }, MachineDevices { "worn-laptop", 3 },
                                           MachineDevices { "desktop-no-battery", 4 }),
                         [](const auto& info) {
                             std::string name = info.param.machine;
                             std::erase(name, '-');
                             return name;
                         });

} // namespace
} // namespace brenvik

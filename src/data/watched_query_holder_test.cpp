#include "data/watched_query_holder.h"
#include "testing/test_support.h"

#include <QCoro/QCoroTimer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>
#include <variant>

namespace brenvik {
namespace {

using testing::await;

// Answers, one query each and after a turn of the event loop, what the test lined up.
class LinedUpHolder : public WatchedQueryHolder<int> {
public:
    std::deque<std::variant<int, std::exception_ptr>> answers;
    int started = 0;

protected:
    QCoro::Task<int> query() override
    {
        ++started;
        const std::variant<int, std::exception_ptr> answer = answers.front();
        answers.pop_front();
        QTimer turn;
        turn.setSingleShot(true);
        turn.start(0);
        co_await turn;
        if (const auto* error = std::get_if<std::exception_ptr>(&answer)) {
            std::rethrow_exception(*error);
        }
        co_return std::get<int>(answer);
    }
};

TEST(WatchedQueryHolder, QueryingAgainKeepsWhatIsShownMarkedAsRefreshing)
{
    LinedUpHolder holder;
    holder.answers = { 1, std::make_exception_ptr(std::runtime_error("offline")), 3 };
    HolderWatch watch = holder.watch();
    EXPECT_TRUE(holder.state().isLoading());
    EXPECT_FALSE(holder.state().isRefreshing()) << "nothing to show yet is loading, not refreshing";
    ASSERT_TRUE(QTest::qWaitFor([&] { return holder.state().hasData(); }, 10000));
    EXPECT_FALSE(holder.state().isRefreshing());

    int changes = 0;
    QObject::connect(&holder, &Holder::changed, [&] { ++changes; });
    holder.invalidate();
    EXPECT_EQ(changes, 1) << "screens learn that the value is being read again";
    ASSERT_TRUE(holder.state().hasData());
    EXPECT_EQ(holder.state().value(), 1);
    EXPECT_TRUE(holder.state().isRefreshing());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !holder.state().isRefreshing(); }, 10000));
    ASSERT_TRUE(holder.state().hasError());

    // An error is kept the same way, and refresh waits for the new answer.
    QCoro::Task<void> refreshing = holder.refresh();
    EXPECT_TRUE(holder.state().hasError());
    EXPECT_TRUE(holder.state().isRefreshing());
    await(std::move(refreshing));
    ASSERT_TRUE(holder.state().hasData());
    EXPECT_EQ(holder.state().value(), 3);
    EXPECT_FALSE(holder.state().isRefreshing());
    EXPECT_EQ(holder.started, 3);
}

TEST(WatchedQueryHolder, RefreshWithoutAWatcherQueriesNothing)
{
    LinedUpHolder holder;
    holder.answers = { 1 };
    await(holder.refresh());
    holder.invalidate();
    EXPECT_EQ(holder.started, 0);
    EXPECT_TRUE(holder.state().isLoading());
}

} // namespace
} // namespace brenvik

#include "system/thread_pool_task.h"

#include "system/probe_errors.h"
#include "testing/test_support.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using testing::await;

TEST(OnThreadPool, RunsOffTheCallingThreadAndHandsBackResultOrError)
{
    QThread* const caller = QThread::currentThread();
    const QThread* ran = nullptr;
    EXPECT_EQ(await(onThreadPool([&] {
        ran = QThread::currentThread();
        return 42;
    })),
        42);
    EXPECT_NE(ran, caller);
    try {
        await(onThreadPool([]() -> int { throw FileSystemError("locked", 32); }));
        ADD_FAILURE() << "no error";
    } catch (const FileSystemError& error) {
        EXPECT_EQ(error.osErrorCode(), 32);
    }
    bool done = false;
    await(onThreadPool([&] { done = true; }));
    EXPECT_TRUE(done);
    EXPECT_THROW(await(onThreadPool([] { throw PathNotFoundError("gone", 2); })), PathNotFoundError);
}

} // namespace
} // namespace brenvik

#include "rescue/restore_holders.h"

#include "system/powershell_daemon.h"
#include "system/system_test_support.h"

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using testing::await;

class DisposeWithinTest : public testing::SimulatedHostTest { };

TEST_F(DisposeWithinTest, TheProgramWaitsForPowerShellOnlyItsOwnBound)
{
    // A hung command keeps the host from reading "exit": the daemon's own
    // dispose then takes its 2 s before it kills the process.
    PowerShellDaemon daemon(host({ QStringLiteral("--sim-hang-on=Hang-Here") }));
    EXPECT_EQ(await(daemon.run(QStringLiteral("'ready'"))), QStringLiteral("ready"));
    auto hung = daemon.run(QStringLiteral("Hang-Here"), std::chrono::seconds(30));
    QTest::qWait(50);

    QElapsedTimer clock;
    clock.start();
    await(disposeWithin(daemon, std::chrono::milliseconds(400)));
    EXPECT_GE(clock.elapsed(), 380);
    EXPECT_LT(clock.elapsed(), 1500) << "the bound is the caller's, not the daemon's";

    // The dispose goes on and ends the process.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !daemon.processId().has_value(); }, 6000));
}

} // namespace
} // namespace brenvik

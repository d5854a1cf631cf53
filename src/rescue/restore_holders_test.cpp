#include "rescue/restore_holders.h"

#include "base/fake_settings_test_support.h"
#include "rescue/sealed_file.h"
#include "system/powershell_daemon.h"
#include "system/system_query_service.h"
#include "system/system_test_support.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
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

// The program's own restore commands on the simulated worn laptop: the key
// of the pass phrase setting opens the package, the script runs, and every
// plain copy is gone afterwards.
class ApplicationRestoreServicesTest : public testing::SimulatedHostTest {
protected:
    void SetUp() override
    {
        SimulatedHostTest::SetUp();
        copyProfile(QStringLiteral("worn-laptop"));
        container.overrideWith(systemQueryServiceHolder, [](AppContainer& c) {
            return std::make_unique<SystemQueryService>(c.read(powerShellDaemonHolder), testing::binDir());
        });
        settings.attachTo(container);
    }

    void TearDown() override
    {
        container.disposeAll();
        SimulatedHostTest::TearDown();
    }

    // Seals `plain` with the key of the unset pass phrase setting, as a
    // backup with the default pass phrase does, into the package on C:.
    void putSealed(const QString& relativePath, const QByteArray& plain)
    {
        const QString path = sandboxFolder() + QStringLiteral("/C/Pkg/") + relativePath;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(sealBytesWithKey(sealingKeyFromPhrase(effectiveSealPassphrase(std::nullopt)), plain));
    }

    // Plain profiles and INF files in the package or the temporary folder.
    QStringList plainCopies() const
    {
        QStringList found;
        for (const QString& folder : { sandboxFolder() + QStringLiteral("/C/Pkg"), tempFolder() }) {
            QDirIterator it(folder, { QStringLiteral("*.xml"), QStringLiteral("*.inf") }, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                found << it.next();
            }
        }
        return found;
    }

    AppContainer container;
    testing::FakeSettings settings;
};

TEST_F(ApplicationRestoreServicesTest, WifiAndDriverRestoresOpenThePackageWithTheSettingsKey)
{
    putSealed(QStringLiteral("wifi/Wi-Fi-Home.xml.bvx"), "<WLANProfile><name>Home</name></WLANProfile>");
    putSealed(QStringLiteral("drivers/net/e1d.inf.bvx"), "[Version]\r\nClass=Net\r\n");
    const RescueRestoreServices services = applicationRestoreServices(container);
    const auto ignoreProgress = [](RestoreProgress) {};

    const WifiRestoreResult wifi = await(services.restoreWifi(QStringLiteral("C:\\Pkg"), ignoreProgress));
    EXPECT_EQ(wifi, (WifiRestoreResult { 7, 3, 0, 10, std::nullopt }));
    const DriverRestoreOutcome drivers = await(services.restoreDrivers(QStringLiteral("C:\\Pkg"), ignoreProgress));
    EXPECT_EQ(drivers, (DriverRestoreOutcome { 0, std::nullopt, 2, true }));
    EXPECT_EQ(plainCopies(), QStringList());
}

} // namespace
} // namespace brenvik

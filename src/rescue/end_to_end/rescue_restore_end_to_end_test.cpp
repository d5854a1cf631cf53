// The restore after formatting in the installed program, driven from outside
// as an assistive tool or a desktop test robot drives it: through the
// accessibility bus (AT-SPI) on a desktop of the test's own. The package is
// the one a backup of the simulated laptop writes to its USB stick.
#include "base/fake_settings_test_support.h"
#include "rescue/rescue_backup_notifier.h"
#include "rescue/rescue_machine_test_support.h"
#include "rescue/rescue_package.h"
#include "system/file_layer.h"
#include "system/system_query_service.h"
#include "system/system_test_support.h"
#include "testing/accessible_desktop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>

namespace brenvik {
namespace {

using namespace std::chrono_literals;
using testing::AccessibleObject;
using testing::AtspiClient;

constexpr int kReturnKey = 0xff0d; // the X keysym XK_Return

// Each step waits for what the program shows; the bound leaves room for a
// loaded two-core machine.
QDeadlineTimer step()
{
    return QDeadlineTimer(30s);
}

// Waits until `condition` holds; whether it did.
bool waitUntil(const std::function<bool()>& condition, QDeadlineTimer deadline = step())
{
    do {
        if (condition()) {
            return true;
        }
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    return false;
}

QByteArray displayInf(const char* name)
{
    return QStringLiteral("[Version]\r\nSignature=\"$WINDOWS NT$\"\r\nClass=Display\r\n"
                          "ClassGuid={4d36e968-e325-11ce-bfc1-08002be10318}\r\nProvider=%Intel%\r\nCatalogFile=%1.cat\r\n"
                          "DriverVer=06/21/2023,31.0.101.4502\r\n")
        .arg(QLatin1String(name))
        .toUtf8();
}

class RescueRestoreEndToEndTest : public testing::SimulatedHostTest {
protected:
    void SetUp() override
    {
        SimulatedHostTest::SetUp();
        desktop = std::make_unique<testing::AccessibleDesktop>();
        if (!desktop->missing().isEmpty()) {
            GTEST_SKIP() << "no desktop to drive the program on: " << desktop->missing().toStdString();
        }
        ASSERT_EQ(desktop->failure(), QString());
        atspi = std::make_unique<AtspiClient>(desktop->accessibilityBus());
        prepareMachine();
    }

    void TearDown() override
    {
        endProcessesOfThisRun();
        atspi.reset();
        desktop.reset();
        SimulatedHostTest::TearDown();
    }

    // The worn laptop, which runs the program as administrator (the backup's
    // exports and the driver restore need it), with a USB stick as E:. Its
    // Intel graphics driver (the main INF and its helper) declares the
    // Display class, so the package holds two graphics-driver INFs, and the
    // graphics-driver installation's stand-in is the healthy laptop's, which
    // installs both and asks for a restart.
    void prepareMachine()
    {
        copyProfile(QStringLiteral("worn-laptop"));
        writeProfileFile(QStringLiteral("windows.json"), testing::wornLaptopWithUsbStick());
        const QString intel = QStringLiteral("rescue/drivers/igdlh64.inf_amd64_a1b2c3d4/");
        writeProfileFile(intel + QStringLiteral("igdlh64.inf"), displayInf("igdlh64"));
        writeProfileFile(intel + QStringLiteral("subfolder/igdlh64_helper.inf"), displayInf("igdlh64_helper"));
        QFile standIn(testing::sourceDir() + QStringLiteral("/sim/machines/healthy-laptop/tools/powershell.json"));
        ASSERT_TRUE(standIn.open(QIODevice::ReadOnly));
        writeProfileFile(QStringLiteral("tools/powershell.json"), standIn.readAll());
        // The Wi-Fi restore's stand-in, with "3 / 10" standing long enough
        // for a loaded machine to see the bar between the two reports.
        writeProfileFile(QStringLiteral("scripts/actions/rescue_restore_wifi.replies.json"), R"({
            "files": [ { "write": "{{ProgressFile}}", "text": "3 / 10", "delayMs": 300 },
                       { "write": "{{ProgressFile}}", "text": "10 / 10", "delayMs": 4000 } ],
            "json": { "ok": true, "total": 10, "added": 7, "skipped": 3, "failed": 0, "verified": 10 } })");
    }

    // Backs the laptop up to E:\ as the rescue kit's backup does, with the
    // default pass phrase (the program's own setting is unset as well); the
    // package's Windows path.
    QString backUp()
    {
        AppContainer container;
        container.overrideWith(systemQueryServiceHolder, [](AppContainer& c) {
            return std::make_unique<SystemQueryService>(c.read(powerShellDaemonHolder), testing::binDir());
        });
        testing::FakeSettings settings;
        settings.attachTo(container);
        RescueBackupNotifier& backup = container.read(rescueBackupHolder);
        backup.setDestination(QStringLiteral("E:\\"));
        testing::await(backup.runRescueBackup());
        const RescueBackupState state = backup.state();
        container.disposeAll();
        EXPECT_EQ(state.phase, RescuePhase::done);
        EXPECT_EQ(state.error, std::nullopt);
        for (const RescueStepRow& row : state.steps) {
            EXPECT_EQ(row.status, StepStatus::done) << toString(row.step).toStdString() << " "
                                                    << row.message.value_or(QString()).toStdString();
        }
        return state.result ? state.result->path : QString();
    }

    // The program as a technician starts it, on the test's desktop, with the
    // application-support and temporary folders of this run.
    void startProgram()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), tempFolder() + QStringLiteral("/data"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), tempFolder() + QStringLiteral("/config"));
        desktop->addTo(environment);
        program.setProcessEnvironment(environment);
        program.setStandardOutputFile(QProcess::nullDevice());
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(testing::binDir() + QStringLiteral("/brenvik"), QStringList());
    }

    // A program of this run that is not the one the test started: the one
    // the graphics-driver installation opened again.
    std::optional<std::pair<QString, qint64>> reopenedProgram() const
    {
        const QString executable = QFileInfo(testing::binDir() + QStringLiteral("/brenvik")).canonicalFilePath();
        for (const auto& [name, pid] : atspi->connections()) {
            if (pid != firstPid && QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath() == executable
                && belongsToThisRun(pid)) {
                return std::pair { name, pid };
            }
        }
        return std::nullopt;
    }

    // Whether the process runs on this test's simulated machine: its
    // environment names this test's sandbox.
    bool belongsToThisRun(qint64 pid) const
    {
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (!environ.open(QIODevice::ReadOnly)) {
            return false;
        }
        const QByteArray marker = "BRENVIK_SIM_SANDBOX=" + QFile::encodeName(sandboxFolder());
        return environ.readAll().split('\0').contains(marker);
    }

    // The program, the hand-off's stand-in and the program it opened again
    // (each with its simulated PowerShell) started in this run's sandbox;
    // ended on every path, by process id.
    void endProcessesOfThisRun()
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
        const qint64 self = QCoreApplication::applicationPid();
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            bool number = false;
            const qint64 pid = entry.toLongLong(&number);
            if (number && pid != self && belongsToThisRun(pid)) {
                ::kill(static_cast<pid_t>(pid), SIGKILL);
            }
        }
    }

    // Presses the shown button of this role and name.
    void press(const QString& service, const QString& role, const QString& name)
    {
        const std::optional<AccessibleObject> button = atspi->waitFor(service, role, name, step());
        ASSERT_TRUE(button.has_value()) << "no " << role.toStdString() << " \"" << name.toStdString() << "\" in\n"
                                        << atspi->describe(service).toStdString();
        ASSERT_TRUE(waitUntil([&] { return atspi->isEnabled(*button); })) << name.toStdString() << " stays disabled";
        ASSERT_TRUE(atspi->press(*button)) << name.toStdString();
    }

    void expectShown(const QString& service, const QString& role, const QString& name)
    {
        ASSERT_TRUE(atspi->waitFor(service, role, name, step()).has_value())
            << "no " << role.toStdString() << " \"" << name.toStdString() << "\" in\n"
            << atspi->describe(service).toStdString();
    }

    std::unique_ptr<testing::AccessibleDesktop> desktop;
    std::unique_ptr<AtspiClient> atspi;
    QProcess program;
    qint64 firstPid = 0;
};

TEST_F(RescueRestoreEndToEndTest, WifiAndDriversRestoreThenTheGraphicsDriverInstallsWhileTheProgramReopens)
{
    const QString package = backUp();
    ASSERT_TRUE(package.startsWith(QStringLiteral("E:\\Brenvik_Rescue_"))) << package.toStdString();
    SystemFileLayer files;
    const RescuePackageInfo info = readRescuePackageNow(files, package);
    ASSERT_EQ(info.wifiFilesReady, 3);
    ASSERT_GT(info.driverFilesReady, 2);

    startProgram();
    ASSERT_TRUE(program.waitForStarted()) << program.errorString().toStdString();
    firstPid = program.processId();
    const std::optional<QString> first = atspi->applicationOf(firstPid, QDeadlineTimer(60s));
    ASSERT_TRUE(first.has_value()) << "the program never showed its window on the accessibility bus";
    const QString app = *first;

    ASSERT_NO_FATAL_FAILURE(press(app, QStringLiteral("check box"), QStringLiteral("Rescue kit")));
    ASSERT_NO_FATAL_FAILURE(press(app, QStringLiteral("check box"), QStringLiteral("Restore after formatting")));

    // The technician types the package's folder and presses Enter.
    const std::optional<AccessibleObject> field = atspi->waitFor(app, QStringLiteral("text"), QStringLiteral("Package folder path"), step());
    ASSERT_TRUE(field.has_value()) << atspi->describe(app).toStdString();
    ASSERT_TRUE(atspi->setText(*field, package));
    ASSERT_TRUE(atspi->focus(*field));
    ASSERT_TRUE(waitUntil([&] { return atspi->isFocused(*field); })) << "the field never took the keyboard";
    ASSERT_TRUE(atspi->pressKey(kReturnKey)) << "Return";
    const QString wifiButton = QStringLiteral("Restore 3 networks");
    const QString driverButton = QStringLiteral("Install %1 packages").arg(info.driverFilesReady);
    ASSERT_NO_FATAL_FAILURE(expectShown(app, QStringLiteral("push button"), driverButton));

    // The Wi-Fi restore: while the stand-in reports "3 / 10" the bar stands
    // at three tenths, then the result replaces it.
    ASSERT_NO_FATAL_FAILURE(press(app, QStringLiteral("push button"), wifiButton));
    std::optional<double> shownValue;
    const bool barMoved = waitUntil([&] {
        const std::optional<AccessibleObject> bar = atspi->find(app, QStringLiteral("progress bar"), [](const QString&) { return true; });
        shownValue = bar ? atspi->value(*bar) : std::nullopt;
        return shownValue && *shownValue > 0 && *shownValue < 1
            && atspi->find(app, QStringLiteral("label"), QStringLiteral("3 of 10")).has_value();
    });
    ASSERT_TRUE(barMoved) << "no bar between empty and full beside \"3 of 10\" in\n" << atspi->describe(app).toStdString();
    EXPECT_NEAR(*shownValue, 0.3, 0.001);
    ASSERT_NO_FATAL_FAILURE(expectShown(app, QStringLiteral("label"), QStringLiteral("10 networks ready · 7 added · 3 already present")));

    // The drivers, after their confirmation; the two graphics-driver INFs
    // are left for the last step.
    ASSERT_NO_FATAL_FAILURE(press(app, QStringLiteral("push button"), driverButton));
    ASSERT_NO_FATAL_FAILURE(press(app, QStringLiteral("push button"), QStringLiteral("Install")));
    ASSERT_NO_FATAL_FAILURE(expectShown(app, QStringLiteral("label"), QStringLiteral("Driver installation complete (2 inf packages)")));
    ASSERT_NO_FATAL_FAILURE(expectShown(app, QStringLiteral("label"),
        QStringLiteral("Graphics drivers remaining: 2. Installing them restarts the graphics card, which freezes the app on a black "
                       "screen if it is open — so the app closes during the install, then reopens on its own and shows the result.")));

    // The last step closes the program; the stand-in waits for it to end,
    // installs, reports and opens it again.
    ASSERT_NO_FATAL_FAILURE(press(app, QStringLiteral("push button"), QStringLiteral("Install and reopen the app")));
    ASSERT_NO_FATAL_FAILURE(press(app, QStringLiteral("push button"), QStringLiteral("Close and install")));
    ASSERT_TRUE(program.waitForFinished(30000)) << "the program did not close for the installation";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    std::optional<std::pair<QString, qint64>> reopened;
    ASSERT_TRUE(waitUntil([&] { return (reopened = reopenedProgram()).has_value(); }, QDeadlineTimer(60s)))
        << "the program was not opened again";
    const std::optional<QString> second = atspi->applicationOf(reopened->second, QDeadlineTimer(60s));
    ASSERT_TRUE(second.has_value()) << "the reopened program never showed its window";

    // It opens on the rescue kit in restore mode, with the package and the result.
    ASSERT_NO_FATAL_FAILURE(expectShown(*second, QStringLiteral("label"),
        QStringLiteral("Graphics driver installed (2 of 2). Restart the computer to finish the installation.")));
    const std::optional<AccessibleObject> restoreMode =
        atspi->find(*second, QStringLiteral("check box"), QStringLiteral("Restore after formatting"));
    ASSERT_TRUE(restoreMode.has_value());
    EXPECT_TRUE(atspi->isChecked(*restoreMode));
    const std::optional<AccessibleObject> reopenedField =
        atspi->find(*second, QStringLiteral("text"), QStringLiteral("Package folder path"));
    ASSERT_TRUE(reopenedField.has_value());
    EXPECT_EQ(atspi->text(*reopenedField), package);
}

} // namespace
} // namespace brenvik

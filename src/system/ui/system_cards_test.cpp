#include "system/ui/question_dialog.h"
#include "system/ui/sensor_driver_card.h"
#include "system/ui/system_tools_card.h"

#include "base/app_localizations.h"
#include "system/powershell_daemon.h"
#include "testing/test_support.h"
#include "ui_kit/ui/busy_button.h"
#include "ui_kit/ui/restart_as_admin_button.h"
#include "ui_kit/ui/screen_text.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik {
namespace {

// Counts the resets the card's actions cause; reads nothing.
class CountingCpuTemp final : public CpuTempNative {
public:
    bool isSupported() override { return true; }
    std::optional<CpuTempReading> read() override { return std::nullopt; }
    SiliconTempStatus status() const override { return SiliconTempStatus::ok; }
    void reset() override { ++resets; }
    int resets = 0;
};

class CountingDellFan final : public DellFanNative {
public:
    QCoro::Task<std::optional<std::vector<int>>> readSpeeds() override { co_return std::nullopt; }
    DellFanStatus status() const override { return DellFanStatus::ok; }
    void reset() override { ++resets; }
    int resets = 0;
};

// The simulated host playing a machine whose script replies each test writes.
class SystemCardsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_profile.isValid());
        m_savedMachine = qgetenv("BRENVIK_SIM_MACHINE");
        m_savedSimhost = qgetenv("BRENVIK_SIMHOST");
        qputenv("BRENVIK_SIM_MACHINE", QFile::encodeName(m_profile.path()));
        qputenv("BRENVIK_SIMHOST", QFile::encodeName(testing::binDir() + QStringLiteral("/brenvik-simhost")));
        applyLocale(QStringLiteral("en"));
        m_daemon = std::make_unique<PowerShellDaemon>();
        m_service = std::make_unique<SystemQueryService>(*m_daemon, testing::binDir());
        m_actions = std::make_unique<PawnIoActions>(*m_service, QStringLiteral("C:\\Brenvik\\pawnio\\PawnIO_setup.exe"));
        m_window.resize(800, 600);
    }

    void TearDown() override
    {
        m_actions.reset();
        m_service.reset();
        m_daemon.reset();
        qputenv("BRENVIK_SIM_MACHINE", m_savedMachine);
        qputenv("BRENVIK_SIMHOST", m_savedSimhost);
    }

    void writeReply(const QString& script, const QByteArray& json) const
    {
        const QString path = m_profile.filePath(QStringLiteral("scripts/") + script + QStringLiteral(".json"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json);
    }

    // The snack-bar text of the test window, empty when none shows.
    QString snackBar() const
    {
        const auto* label = m_window.findChild<ScreenLabel*>(QStringLiteral("transientMessage"));
        return label != nullptr ? label->screenText() : QString();
    }

    bool waitForSnackBar() const
    {
        return QTest::qWaitFor([this] { return !snackBar().isEmpty(); }, 10000);
    }

    std::unique_ptr<SensorDriverNotifier> notifier(SensorDriverState state)
    {
        return std::make_unique<SensorDriverNotifier>(m_cpuTemp, m_dellFan, *m_actions, state);
    }

    QWidget m_window;
    CountingCpuTemp m_cpuTemp;
    CountingDellFan m_dellFan;
    std::unique_ptr<PawnIoActions> m_actions;
    std::unique_ptr<SystemQueryService> m_service;

private:
    QTemporaryDir m_profile;
    QByteArray m_savedMachine;
    QByteArray m_savedSimhost;
    std::unique_ptr<PowerShellDaemon> m_daemon;
};

SensorDriverState driverState(std::optional<PawnIoStatus> status, SiliconTempStatus silicon, bool elevated,
    CpuTempDriverBusy busy = CpuTempDriverBusy::none, bool setupPresent = true, bool cpuSupported = true)
{
    SensorDriverState state;
    state.cpuSupported = cpuSupported;
    state.setupPresent = setupPresent;
    state.elevated = elevated;
    state.status = status;
    state.siliconStatus = silicon;
    state.busy = busy;
    return state;
}

QStringList labelsOf(const QWidget& widget)
{
    QStringList texts;
    for (const ScreenLabel* label : widget.findChildren<ScreenLabel*>()) {
        if (label->isVisibleTo(&widget)) {
            texts << label->screenText();
        }
    }
    return texts;
}

const QString kByBrenvik = QStringLiteral(
    "The temperature driver (PawnIO) was installed on this machine by Brenvik. Remove it before handing the machine back to its owner.");
const QString kOfferBody = QStringLiteral(
    "Windows does not provide the real processor temperature on this machine. The PawnIO driver reads it from the processor "
    "itself — a signed, open-source driver used by tools such as LibreHardwareMonitor and FanControl — so the automatic stop "
    "at 97° works with it, and the fan speed can be read on Dell machines that support it.");

TEST_F(SystemCardsTest, SensorCardShowsTheFaceOfEachState)
{
    const PawnIoStatus ours { true, true };
    const PawnIoStatus theirs { true, false };
    const PawnIoStatus absent { false, false };
    struct Case {
        const char* name;
        SensorDriverState state;
        bool temperatureMissing;
        // Empty: no card at all.
        QStringList texts;
        // The busy button's label, empty when it has none.
        QString button;
        bool buttonEnabled;
        bool buttonBusy;
        bool restartAsAdmin;
    };
    const Case cases[] = {
        { "no library", driverState(absent, SiliconTempStatus::ok, true, CpuTempDriverBusy::none, true, false), true, {},
            {}, false, false, false },
        { "status not read", driverState(std::nullopt, SiliconTempStatus::ok, true), true, {}, {}, false, false, false },
        { "ours, reading", driverState(ours, SiliconTempStatus::ok, true), false, { kByBrenvik },
            QStringLiteral("Remove driver"), true, false, false },
        { "ours, not elevated", driverState(ours, SiliconTempStatus::ok, false), false, { kByBrenvik },
            QStringLiteral("Remove driver"), false, false, false },
        { "ours, removing", driverState(ours, SiliconTempStatus::driverMissing, true, CpuTempDriverBusy::removing), false,
            { kByBrenvik + QStringLiteral("\nThe driver is installed but reading failed: the driver is not running — a "
                                          "restart may be needed.") },
            QStringLiteral("Removing the driver…"), false, true, false },
        { "theirs, reading", driverState(theirs, SiliconTempStatus::ok, false), true, {}, {}, false, false, false },
        { "theirs, access denied", driverState(theirs, SiliconTempStatus::accessDenied, false), true,
            { QStringLiteral("The driver is installed but reading failed: Brenvik must run as administrator.") }, {}, false,
            false, true },
        { "theirs, elevated", driverState(theirs, SiliconTempStatus::readFailed, true), true,
            { QStringLiteral("The driver is installed but reading failed: the processor returned no valid reading.") }, {},
            false, false, false },
        { "absent, temperature read", driverState(absent, SiliconTempStatus::driverMissing, true), false, {}, {}, false,
            false, false },
        { "absent, no setup", driverState(absent, SiliconTempStatus::driverMissing, true, CpuTempDriverBusy::none, false),
            true, {}, {}, false, false, false },
        { "absent, elevated", driverState(absent, SiliconTempStatus::driverMissing, true), true,
            { QStringLiteral("Read the temperature from the processor itself"), kOfferBody },
            QStringLiteral("Install temperature driver"), true, false, false },
        { "absent, installing", driverState(absent, SiliconTempStatus::driverMissing, true, CpuTempDriverBusy::installing),
            true, { QStringLiteral("Read the temperature from the processor itself"), kOfferBody },
            QStringLiteral("Installing the driver…"), false, true, false },
        { "absent, not elevated", driverState(absent, SiliconTempStatus::driverMissing, false), true,
            { QStringLiteral("Read the temperature from the processor itself"),
                kOfferBody
                    + QStringLiteral("\nInstalling and reading the driver requires running Brenvik as administrator.") },
            {}, false, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<SensorDriverNotifier> holder = notifier(c.state);
        SensorDriverCard card(*holder, c.temperatureMissing, {}, &m_window);
        EXPECT_EQ(card.isVisibleTo(&m_window), !c.texts.isEmpty());
        if (c.texts.isEmpty()) {
            continue;
        }
        EXPECT_EQ(labelsOf(card), c.texts);
        const auto* button = card.findChild<BusyButton*>();
        ASSERT_EQ(button != nullptr, !c.button.isEmpty());
        if (button != nullptr) {
            EXPECT_EQ(button->text(), c.button);
            EXPECT_EQ(button->isEnabled(), c.buttonEnabled);
            EXPECT_EQ(button->isBusy(), c.buttonBusy);
        }
        EXPECT_EQ(card.findChild<RestartAsAdminButton*>() != nullptr, c.restartAsAdmin);
    }
}

TEST_F(SystemCardsTest, SensorCardFollowsItsHolder)
{
    const std::unique_ptr<SensorDriverNotifier> holder
        = notifier(driverState(std::nullopt, SiliconTempStatus::ok, true));
    SensorDriverCard card(*holder, true, {}, &m_window);
    EXPECT_FALSE(card.isVisibleTo(&m_window));

    writeReply(QStringLiteral("probes/pawnio_status"), R"({"installed": true, "installedByBrenvik": true})");
    testing::await(holder->refresh());
    EXPECT_TRUE(card.isVisibleTo(&m_window));
    EXPECT_EQ(labelsOf(card), QStringList { kByBrenvik });
}

TEST_F(SystemCardsTest, CancellingTheInstallQuestionRunsNothing)
{
    const std::unique_ptr<SensorDriverNotifier> holder
        = notifier(driverState(PawnIoStatus { false, false }, SiliconTempStatus::driverMissing, true));
    int changed = 0;
    SensorDriverCard card(*holder, true, [&changed] { ++changed; }, &m_window);
    QTest::mouseClick(card.findChild<BusyButton*>(), Qt::LeftButton);
    QuestionDialog* question = card.openQuestion();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->windowTitle(), QStringLiteral("Install the PawnIO driver?"));
    EXPECT_EQ(labelsOf(*question),
        (QStringList { QStringLiteral("Install the PawnIO driver?"),
            QStringLiteral("• A system (kernel) driver is installed on this machine and stays until you remove it."),
            QStringLiteral("• Some online games with anti-cheat (such as FACEIT) refuse to run while it is present — "
                           "remove it before handing the machine back to its owner."),
            QStringLiteral("• The remove button stays on this screen.") }));
    EXPECT_EQ(question->confirmButton()->text(), QStringLiteral("Install"));
    QTest::mouseClick(question->cancelButton(), Qt::LeftButton);

    EXPECT_EQ(holder->state().busy, CpuTempDriverBusy::none);
    EXPECT_EQ(m_cpuTemp.resets, 0);
    EXPECT_EQ(changed, 0);
}

TEST_F(SystemCardsTest, InstallAndRemovalReportTheirOutcome)
{
    struct Case {
        const char* name;
        bool install;
        QByteArray reply;
        QString snackBar;
    };
    const Case cases[] = {
        { "installed, restart needed", true, R"({"ok": true, "rebootRequired": true})",
            QStringLiteral("Driver installed — restart the machine to activate it.") },
        { "bad signature", true, R"({"ok": false, "refusal": {"code": "bad_signature"}})",
            QStringLiteral("The driver installer is not signed by its publisher — it was not run.") },
        { "removed", false, R"({"ok": true})", QStringLiteral("Driver removed.") },
        { "not ours", false, R"({"ok": false, "errorCode": "not_installed_by_brenvik"})",
            QStringLiteral("This driver was not installed by Brenvik — it will not be removed.") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeReply(QStringLiteral("actions/pawnio_install"), c.reply);
        writeReply(QStringLiteral("actions/pawnio_uninstall"), c.reply);
        writeReply(QStringLiteral("probes/pawnio_status"), R"({"installed": true, "installedByBrenvik": true})");
        const PawnIoStatus before = c.install ? PawnIoStatus { false, false } : PawnIoStatus { true, true };
        const std::unique_ptr<SensorDriverNotifier> holder
            = notifier(driverState(before, SiliconTempStatus::driverMissing, true));
        m_cpuTemp.resets = 0;
        m_dellFan.resets = 0;
        int changed = 0;
        SensorDriverCard card(*holder, true, [&changed] { ++changed; }, &m_window);
        QTest::mouseClick(card.findChild<BusyButton*>(), Qt::LeftButton);
        if (c.install) {
            ASSERT_NE(card.openQuestion(), nullptr);
            QTest::mouseClick(card.openQuestion()->confirmButton(), Qt::LeftButton);
        } else {
            EXPECT_EQ(card.openQuestion(), nullptr);
        }
        EXPECT_EQ(holder->state().busy, c.install ? CpuTempDriverBusy::installing : CpuTempDriverBusy::removing);

        ASSERT_TRUE(waitForSnackBar());
        EXPECT_EQ(snackBar(), c.snackBar);
        EXPECT_EQ(changed, 1);
        EXPECT_EQ(m_cpuTemp.resets, 2);
        EXPECT_EQ(m_dellFan.resets, 2);
        EXPECT_EQ(holder->state().busy, CpuTempDriverBusy::none);
        EXPECT_EQ(holder->state().status, (PawnIoStatus { true, true }));
        delete m_window.findChild<ScreenLabel*>(QStringLiteral("transientMessage"));
    }
}

TEST_F(SystemCardsTest, LeavingTheScreenDuringAnInstallStillReportsTheChange)
{
    writeReply(QStringLiteral("actions/pawnio_install"), R"({"ok": true})");
    writeReply(QStringLiteral("probes/pawnio_status"), R"({"installed": true, "installedByBrenvik": true})");
    const std::unique_ptr<SensorDriverNotifier> holder
        = notifier(driverState(PawnIoStatus { false, false }, SiliconTempStatus::driverMissing, true));
    int changed = 0;
    auto* card = new SensorDriverCard(*holder, true, [&changed] { ++changed; }, &m_window);
    QTest::mouseClick(card->findChild<BusyButton*>(), Qt::LeftButton);
    QTest::mouseClick(card->openQuestion()->confirmButton(), Qt::LeftButton);
    delete card;

    ASSERT_TRUE(QTest::qWaitFor([&changed] { return changed > 0; }, 10000));
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(holder->state().status, (PawnIoStatus { true, true }));
    EXPECT_EQ(snackBar(), QString());
}

TEST_F(SystemCardsTest, FirmwareCardExplainsMachinesItCannotRestart)
{
    const QString legacy = QStringLiteral(
        "This machine uses legacy BIOS firmware — its settings cannot be opened automatically. Restart the machine and "
        "press Del or F2 right at boot until the BIOS settings appear.");
    const QString unconfirmed = QStringLiteral(
        "The firmware type of this machine could not be confirmed — the automatic jump may not work. Restart the machine "
        "and press Del or F2 right at boot if the settings do not appear.");
    const std::pair<QString, QString> cases[] = {
        { QStringLiteral("UEFI"), QString() },
        { QStringLiteral("BIOS"), legacy },
        { QStringLiteral("uefi"), unconfirmed },
        { QStringLiteral("bios"), unconfirmed },
        { QString(), unconfirmed },
    };
    for (const auto& [firmware, fallback] : cases) {
        SCOPED_TRACE(firmware.toStdString());
        SystemToolsCard card(*m_service, firmware, &m_window);
        QStringList expected { QStringLiteral("System tools") };
        if (!fallback.isEmpty()) {
            expected << fallback;
        }
        EXPECT_EQ(labelsOf(card), expected);
        auto* button = card.findChild<QPushButton*>(QStringLiteral("firmwareButton"));
        EXPECT_EQ(button->text(), QStringLiteral("Go to BIOS/UEFI settings"));
        QTest::mouseClick(button, Qt::LeftButton);
        QuestionDialog* dialog = card.openDialog();
        ASSERT_NE(dialog, nullptr);
        if (fallback.isEmpty()) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Go to BIOS/UEFI settings"));
            EXPECT_NE(dialog->cancelButton(), nullptr);
            continue;
        }
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Go to BIOS settings"));
        EXPECT_EQ(labelsOf(*dialog), (QStringList { QStringLiteral("Go to BIOS settings"), fallback }));
        EXPECT_EQ(dialog->cancelButton(), nullptr);
        EXPECT_EQ(dialog->confirmButton()->text(), QStringLiteral("Got it"));
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        EXPECT_FALSE(card.isBusy());
    }
}

TEST_F(SystemCardsTest, FirmwareRestartAsksFirstAndReportsTheOutcome)
{
    struct Case {
        const char* name;
        QByteArray reply;
        QString snackBar;
    };
    const Case cases[] = {
        { "scheduled", R"({"ok": true})", QStringLiteral("Restarting into firmware settings…") },
        { "not elevated", R"({"ok": false, "exitCode": 5, "error": "Access is denied."})",
            QStringLiteral("Restarting into firmware settings requires administrator rights — relaunch the app as "
                           "administrator from Settings and try again") },
        { "Windows' own words", R"({"ok": false, "error": "  الجهاز لا يدعم هذا الطلب "})",
            QStringLiteral("Could not schedule the restart: الجهاز لا يدعم هذا الطلب") },
        { "a list", R"([{"ok": true}])", QStringLiteral("Could not schedule the restart: Unexpected response") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeReply(QStringLiteral("actions/reboot_to_firmware"), c.reply);
        SystemToolsCard card(*m_service, QStringLiteral("UEFI"), &m_window);
        auto* button = card.findChild<QPushButton*>(QStringLiteral("firmwareButton"));

        QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseClick(card.openDialog()->cancelButton(), Qt::LeftButton);
        EXPECT_FALSE(card.isBusy());
        EXPECT_TRUE(button->isEnabled());

        QTest::mouseClick(button, Qt::LeftButton);
        QuestionDialog* dialog = card.openDialog();
        EXPECT_EQ(labelsOf(*dialog),
            (QStringList { QStringLiteral("Go to BIOS/UEFI settings"),
                QStringLiteral("Brenvik will close and the machine will restart into its firmware (UEFI) settings."),
                QStringLiteral("• Results of any scan in progress will be lost."),
                QStringLiteral("• Save any open work in other programs before continuing."),
                QStringLiteral("• The app cannot verify that the settings screen is reached.") }));
        EXPECT_EQ(dialog->confirmButton()->text(), QStringLiteral("Restart"));
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        EXPECT_TRUE(card.isBusy());
        EXPECT_EQ(button->text(), QStringLiteral("Scheduling…"));
        EXPECT_FALSE(button->isEnabled());

        ASSERT_TRUE(waitForSnackBar());
        EXPECT_EQ(snackBar(), c.snackBar);
        EXPECT_FALSE(card.isBusy());
        EXPECT_EQ(button->text(), QStringLiteral("Go to BIOS/UEFI settings"));
        delete m_window.findChild<ScreenLabel*>(QStringLiteral("transientMessage"));
    }
}

} // namespace
} // namespace brenvik

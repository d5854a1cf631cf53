#include "rescue/ui/usb_repair_page.h"

#include "base/app_router.h"
#include "rescue/capacity_test_notifier.h"
#include "rescue/ui/usb_dialogs.h"
#include "rescue/ui/usb_disk_card.h"
#include "rescue/usb_repair_actions.h"
#include "system/powershell_daemon.h"
#include "system/system_test_support.h"
#include "ui_kit/ui/check_box.h"
#include "ui_kit/ui/loading_view.h"
#include "ui_kit/ui/message_banner.h"
#include "ui_kit/ui/status_chip.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace std::chrono_literals;
using testing::await;

const QString kElsewhere = QStringLiteral("An operation is running on another drive — wait for it to finish before starting a new one");
const QString kSystemLock = QStringLiteral("Boot/system disk — repair, format and reinitialize are disabled");
const QString kProbe = QStringLiteral("assets/scripts/probes/usb_drives_snapshot.ps1");

// The drive probe's answer: a stick on E:, and one more on F:.
const QByteArray kStickE = R"({ "diskNumber": 2, "friendlyName": "USB DISK 3.0", "serialNumber": "AA01", "sizeBytes": 15518924800,
    "partitionStyle": "MBR", "volumes": [{ "driveLetter": "E", "fileSystem": "FAT32", "label": "BACKUP",
    "sizeBytes": 15513681920, "freeBytes": 8589934592 }], "isSystem": false })";
const QByteArray kOneStick = "[" + kStickE + "]";
const QByteArray kTwoSticks = "[" + kStickE + R"(, { "diskNumber": 3, "friendlyName": "Flash", "serialNumber": "BB02",
    "sizeBytes": 8004304896, "partitionStyle": "MBR", "volumes": [{ "driveLetter": "F", "fileSystem": "exFAT", "label": "",
    "sizeBytes": 8004304896, "freeBytes": 4004304896 }], "isSystem": false }])";

UsbDisk disk(std::int64_t number, const char* serial, std::vector<UsbVolume> volumes = {}, bool system = false)
{
    UsbDisk d;
    d.diskNumber = number;
    d.friendlyName = QStringLiteral("USB DISK 3.0");
    d.serialNumber = QString::fromUtf8(serial);
    d.sizeBytes = 15'518'924'800;
    d.partitionStyle = QStringLiteral("MBR");
    d.volumes = std::move(volumes);
    d.isSystem = system;
    return d;
}

UsbVolume volume(const char* letter, const char* fileSystem = "FAT32")
{
    return { QString::fromUtf8(letter), QString::fromUtf8(fileSystem), QStringLiteral("BACKUP"), 15'513'681'920, 8'589'934'592 };
}

// A click on `button` once the card that was just rebuilt around it is laid out.
void press(QAbstractButton* button)
{
    QCoreApplication::processEvents();
    QTest::mouseClick(button, Qt::LeftButton);
}

QStringList texts(const QList<UsbNoticeBanner*>& notices)
{
    QStringList shown;
    for (const UsbNoticeBanner* notice : notices) {
        shown << notice->text();
    }
    return shown;
}

// The USB page in an English window with a router of its own, over the
// simulated machine: the tests write the drive probe's and the actions'
// replies into its profile, or give the list directly.
class UsbRepairPageTest : public testing::SimulatedHostTest {
protected:
    void SetUp() override
    {
        SimulatedHostTest::SetUp();
        m_savedElevated = qgetenv("BRENVIK_SIM_ELEVATED");
        setElevated(true);
        applyLocale(QStringLiteral("en"));
        window.setProperty(kWindowLocaleProperty, QStringLiteral("en"));
        window.setProperty(kWindowRouterProperty, QVariant::fromValue<QObject*>(&router));
        window.resize(1280, 820);
        container.overrideInstance(powerShellDaemonHolder, std::make_unique<PowerShellDaemon>(host()));
        container.overrideWith(systemQueryServiceHolder, [](AppContainer& c) {
            return std::make_unique<SystemQueryService>(c.read(powerShellDaemonHolder), testing::binDir());
        });
        writeProfileFile(QStringLiteral("scripts/probes/daemon_idle.json"), "{}");
    }

    void TearDown() override
    {
        delete page;
        container.disposeAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        applyLocale(QStringLiteral("ar"));
        if (m_savedElevated.isNull()) {
            qunsetenv("BRENVIK_SIM_ELEVATED");
        } else {
            qputenv("BRENVIK_SIM_ELEVATED", m_savedElevated);
        }
        SimulatedHostTest::TearDown();
    }

    static void setElevated(bool elevated) { qputenv("BRENVIK_SIM_ELEVATED", elevated ? "1" : "0"); }

    // The list comes from `disks` rather than the probe.
    void listDirectly()
    {
        container.overrideWith(usbDrivesHolder, [this](AppContainer& c) {
            return std::make_unique<UsbDrivesNotifier>(
                [this]() -> QCoro::Task<std::vector<UsbDisk>> { co_return std::vector<UsbDisk>(disks); }, c.read(usbBusyDrivesHolder));
        });
    }

    // The actions with short limits, and the program's drive letter given.
    void useActions(const QString& appLetter = {}, UsbRepairTimeouts timeouts = {})
    {
        m_actionsChosen = true;
        container.overrideWith(usbRepairActionsHolder, [appLetter, timeouts](AppContainer& c) {
            return std::make_unique<UsbRepairActions>(c.read(systemQueryServiceHolder), c.read(usbBusyDrivesHolder),
                c.read(usbDrivesHolder), appLetter, timeouts);
        });
    }

    void probeAnswers(const QByteArray& json) const { writeProfileFile(QStringLiteral("scripts/probes/usb_drives_snapshot.json"), json); }

    UsbRepairPage* show()
    {
        if (!m_actionsChosen) {
            useActions();
        }
        page = new UsbRepairPage(container, &window);
        page->resize(window.size());
        window.show();
        page->show();
        EXPECT_TRUE(QTest::qWaitFor([this] { return page->view() != UsbRepairPage::View::loading; }, 10000));
        return page;
    }

    UsbDiskCard* card(int index) const
    {
        const QList<UsbDiskCard*> cards = page->cards();
        if (index >= cards.size()) {
            ADD_FAILURE() << "no card " << index;
            return nullptr;
        }
        return cards[index];
    }

    template <typename D> D* dialog() const
    {
        D* found = nullptr;
        const bool opened = QTest::qWaitFor(
            [&] {
                for (D* d : window.findChildren<D*>()) {
                    if (d->isVisible()) {
                        found = d;
                    }
                }
                return found != nullptr;
            },
            5000);
        if (!opened) {
            ADD_FAILURE() << "no open dialog";
        }
        return found;
    }

    // Answers the format options with `fileSystem` and `label`, then the erase question with `word`.
    void confirmFormat(const QString& fileSystem, const QString& label, const QString& word) const
    {
        auto* options = dialog<FormatOptionsDialog>();
        ASSERT_NE(options, nullptr);
        options->fileSystemBox()->setCurrentIndex(options->fileSystemBox()->findData(fileSystem));
        options->labelField()->setText(label);
        press(options->continueButton());
        auto* erase = dialog<EraseConfirmDialog>();
        ASSERT_NE(erase, nullptr);
        erase->acknowledgeBox()->setChecked(true);
        QTest::keyClicks(erase->wordField(), word);
        press(erase->confirmButton());
    }

    // The card's message once `done` holds for it.
    static bool waitForMessage(UsbDiskCard* card, std::chrono::milliseconds limit = 10s)
    {
        return QTest::qWaitFor([card] { return card->message().has_value(); }, static_cast<int>(limit.count()));
    }

    std::vector<Json> scriptRequests(const QString& script) const
    {
        std::vector<Json> found;
        for (const Json& request : recordedRequests("script")) {
            if (toQString(request.value("script", "")) == script) {
                found.push_back(request);
            }
        }
        return found;
    }

    AppContainer container;
    AppRouter router;
    QWidget window;
    QPointer<UsbRepairPage> page;
    std::vector<UsbDisk> disks;

private:
    QByteArray m_savedElevated;
    bool m_actionsChosen = false;
};

TEST_F(UsbRepairPageTest, TheButtonsFollowElevationTheVolumeTheLockAndTheBusySet)
{
    listDirectly();
    disks = { disk(2, "AA01", { volume("E") }), disk(3, "", {}), disk(4, "CC03", { volume("G", "NTFS") }, true) };
    useActions(QStringLiteral("E"));
    struct Expect {
        bool check, capacity, format, reinitialize;
    };
    const auto enabled = [](UsbDiskCard* c) {
        return Expect { c->checkButton() != nullptr && c->checkButton()->isEnabled(),
            c->capacityButton() != nullptr && c->capacityButton()->isEnabled(),
            c->formatButton() != nullptr && c->formatButton()->isEnabled(), c->reinitializeButton()->isEnabled() };
    };
    const auto same = [](Expect a, Expect b) {
        return a.check == b.check && a.capacity == b.capacity && a.format == b.format && a.reinitialize == b.reinitialize;
    };

    setElevated(false);
    show();
    ASSERT_EQ(page->view(), UsbRepairPage::View::list);
    ASSERT_NE(page->adminNotice(), nullptr);
    EXPECT_NE(page->adminNotice()->findChild<QPushButton*>(), nullptr);
    for (UsbDiskCard* c : page->cards()) {
        for (QPushButton* button : c->buttons()) {
            EXPECT_EQ(button->isEnabled(), button == c->capacityButton()) << button->text().toStdString();
        }
    }
    // Settings leads to where the program restarts as administrator.
    press(page->adminNotice()->findChild<QPushButton*>());
    EXPECT_EQ(router.location(), QStringLiteral("/settings"));

    delete page;
    setElevated(true);
    show();
    EXPECT_EQ(page->adminNotice(), nullptr);
    ASSERT_EQ(page->cards().size(), 3);
    // The program runs from E: on the first disk; the second has no volume; the third is a system disk.
    EXPECT_TRUE(same(enabled(card(0)), { true, true, false, false }));
    EXPECT_EQ(texts(card(0)->notices()), QStringList { QStringLiteral("Brenvik is running from this drive — repair, format and reinitialize are disabled") });
    EXPECT_EQ(card(1)->buttons(), QList<QPushButton*> { card(1)->reinitializeButton() });
    EXPECT_TRUE(card(1)->reinitializeButton()->isEnabled());
    EXPECT_TRUE(same(enabled(card(2)), { true, true, false, false }));
    EXPECT_EQ(texts(card(2)->notices()), QStringList { kSystemLock });
    EXPECT_TRUE(page->rescanButton()->isEnabled());

    UsbBusyDrivesNotifier& busy = container.read(usbBusyDrivesHolder);
    busy.add(usbDiskIdentityKey(disks[1]));
    EXPECT_FALSE(page->rescanButton()->isEnabled());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        for (QPushButton* button : card(i)->buttons()) {
            EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
        }
        EXPECT_EQ(texts(card(i)->notices()).contains(kElsewhere), i != 1);
        EXPECT_EQ(card(i)->progressBar() != nullptr, i == 1);
    }
    busy.remove(usbDiskIdentityKey(disks[1]));
    EXPECT_TRUE(page->rescanButton()->isEnabled());
    EXPECT_EQ(card(1)->progressBar(), nullptr);
    EXPECT_TRUE(card(1)->notices().isEmpty());
}

TEST_F(UsbRepairPageTest, HeaderChipAndVolumeLines)
{
    listDirectly();
    UsbDisk unnamed = disk(4, "", { { QString(), QString(), QString(), 0, 0 } });
    unnamed.friendlyName.clear();
    unnamed.partitionStyle.clear();
    unnamed.sizeBytes = 8'004'304'896;
    UsbDisk raw = disk(5, "RR05", { volume("F", "RAW") });
    UsbDisk unlabelled = disk(6, "LL06", { { QStringLiteral("H"), QStringLiteral("exFAT"), QString(), 1'073'741'824, 536'870'912 } });
    disks = { disk(2, "AA01", { volume("E") }), unnamed, raw, unlabelled };
    show();
    struct Case {
        QString title, subtitle, chip;
        QColor chipColor;
        QString volumeLine, freeLine;
    };
    const QColor red(0xDC, 0x26, 0x26);
    const QColor green(0x16, 0xA3, 0x4A);
    const Case cases[] = {
        { QStringLiteral("USB DISK 3.0 — S/N: AA01"), QStringLiteral("14.5 GB — MBR"), QStringLiteral("Healthy"), green,
            QStringLiteral("E: — FAT32 — BACKUP"), QStringLiteral("8.0 GB free of 14.4 GB") },
        { QStringLiteral("USB disk #4"), QStringLiteral("7.5 GB — Uninitialized"), QStringLiteral("RAW / uninitialized"), red, QString(), QString() },
        { QStringLiteral("USB DISK 3.0 — S/N: RR05"), QStringLiteral("14.5 GB — MBR"), QStringLiteral("RAW / uninitialized"), red,
            QStringLiteral("The volume has no valid file system (RAW)"), QString() },
        { QStringLiteral("USB DISK 3.0 — S/N: LL06"), QStringLiteral("14.5 GB — MBR"), QStringLiteral("Healthy"), green,
            QStringLiteral("H: — exFAT — No label"), QStringLiteral("512.0 MB free of 1.0 GB") },
    };
    ASSERT_EQ(page->cards().size(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        UsbDiskCard* shown = card(i);
        EXPECT_TRUE(shown->isExpanded());
        EXPECT_EQ(shown->title(), c.title);
        EXPECT_EQ(shown->subtitle(), c.subtitle);
        EXPECT_EQ(shown->chip()->label(), c.chip);
        EXPECT_EQ(shown->chip()->color(), c.chipColor);
        EXPECT_EQ(shown->volumeLine(), c.volumeLine);
        EXPECT_EQ(shown->freeLine(), c.freeLine);
    }
}

TEST_F(UsbRepairPageTest, LoadingFailureAndEmptyList)
{
    writeProfileFile(QStringLiteral("scripts/probes/usb_drives_snapshot.replies.json"),
        R"({ "sequence": [ { "delayMs": 400, "error": "Get-Disk : Access is denied." }, { "json": [] } ] })");
    useActions();
    page = new UsbRepairPage(container, &window);
    window.show();
    ASSERT_EQ(page->view(), UsbRepairPage::View::loading);
    EXPECT_EQ(qobject_cast<LoadingView*>(page->stateView())->message(), QStringLiteral("Reading USB drives…"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return page->view() == UsbRepairPage::View::error; }, 10000));
    auto* banner = qobject_cast<MessageBanner*>(page->stateView());
    ASSERT_NE(banner, nullptr);
    ASSERT_NE(banner->retryButton(), nullptr);
    press(banner->retryButton());
    ASSERT_TRUE(QTest::qWaitFor([this] { return page->view() == UsbRepairPage::View::empty; }, 10000));
    const QList<QLabel*> labels = page->stateView()->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel* label) {
        return label->text().contains(QStringLiteral("No USB drives connected — plug one in, then rescan"));
    }));
    EXPECT_TRUE(page->cards().isEmpty());
}

TEST_F(UsbRepairPageTest, CardsKeepTheirStateAcrossRescansAndTwinsStayApart)
{
    listDirectly();
    // Two sticks without serials and with the same number, name and size share a key.
    UsbDisk twinA = disk(7, "", { volume("E") });
    UsbDisk twinB = disk(7, "", { volume("F") });
    disks = { twinA, twinB, disk(3, "CC03", { volume("G") }) };
    show();
    ASSERT_EQ(page->cards().size(), 3);
    UsbDiskCard* first = card(0);
    UsbDiskCard* second = card(1);
    first->setMessage(QStringLiteral("one"), UsbNoticeKind::success);
    second->setMessage(QStringLiteral("two"), UsbNoticeKind::failure);

    // A rescan drops the third disk and sees the first with more free space.
    disks[0].volumes[0].freeBytes = 1'073'741'824;
    disks.pop_back();
    await(container.read(usbDrivesHolder).rescan());
    ASSERT_EQ(page->cards().size(), 2);
    EXPECT_EQ(card(0), first);
    EXPECT_EQ(card(1), second);
    EXPECT_EQ(first->freeLine(), QStringLiteral("1.0 GB free of 14.4 GB"));
    EXPECT_EQ(first->message(), QStringLiteral("one"));
    EXPECT_EQ(second->message(), QStringLiteral("two"));
    EXPECT_EQ(second->messageKind(), UsbNoticeKind::failure);
}

TEST_F(UsbRepairPageTest, FollowsALanguageSwitchWhileOpen)
{
    listDirectly();
    disks = { disk(2, "AA01", { volume("E") }), disk(4, "", {}) };
    disks[1].friendlyName.clear();
    setElevated(false);
    show();
    UsbDiskCard* first = card(0);
    first->setMessage(QStringLiteral("kept"), UsbNoticeKind::success);

    window.setProperty(kWindowLocaleProperty, QStringLiteral("ar"));
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(&window, &change);

    ASSERT_EQ(page->cards().size(), 2);
    EXPECT_EQ(card(0), first) << "the same card, with its state";
    EXPECT_EQ(first->message(), QStringLiteral("kept"));
    EXPECT_EQ(first->chip()->label(), QStringLiteral("سليم"));
    EXPECT_EQ(first->checkButton()->text(), QStringLiteral("فحص وإصلاح (دون حذف)"));
    EXPECT_EQ(first->freeLine(), QStringLiteral("8.0 GB حرّة من 14.4 GB"));
    EXPECT_EQ(card(1)->title(), QStringLiteral("قرص USB رقم 4"));
    ASSERT_NE(page->adminNotice(), nullptr);
    EXPECT_EQ(page->adminNotice()->findChild<QPushButton*>()->text(), QStringLiteral("الإعدادات"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(first->findChildren<StatusChip*>().size(), 1) << "the chip of the earlier language is gone";
}

TEST_F(UsbRepairPageTest, TheCapacityTestGetsTheVolumeAndOpensAbove)
{
    listDirectly();
    disks = { disk(2, "AA01", { { QString(), QStringLiteral("RAW"), QString(), 1, 0 }, volume("E") }) };
    setElevated(false);
    show();
    press(card(0)->capacityButton());
    EXPECT_EQ(container.read(capacityTestTargetHolder).value(),
        (CapacityTestTarget { QStringLiteral("E"), 8'589'934'592, QStringLiteral("AA01"), 15'518'924'800, QStringLiteral("USB DISK 3.0") }));
    EXPECT_EQ(router.location(), QStringLiteral("/details/usb-repair/capacity-test"));
    EXPECT_TRUE(router.canPop());
}

TEST_F(UsbRepairPageTest, TheFinishedNoticeReplacesOnlyAStillRunningMessage)
{
    listDirectly();
    disks = { disk(2, "AA01", { volume("E") }), disk(3, "BB02", { volume("F") }) };
    show();
    UsbBusyDrivesNotifier& busy = container.read(usbBusyDrivesHolder);
    const QString running = QStringLiteral("still running");
    card(0)->setMessage(running, UsbNoticeKind::stillRunning);
    card(1)->setMessage(running, UsbNoticeKind::stillRunning);
    busy.add(usbDiskIdentityKey(disks[0]));
    busy.add(usbDiskIdentityKey(disks[1]));
    // Meanwhile the second card's message was replaced.
    card(1)->setMessage(kElsewhere, UsbNoticeKind::info);
    busy.remove(usbDiskIdentityKey(disks[0]));
    busy.remove(usbDiskIdentityKey(disks[1]));
    EXPECT_EQ(card(0)->message(), QStringLiteral("The operation that was running in the background has finished — check the drive state above"));
    EXPECT_EQ(card(0)->messageKind(), UsbNoticeKind::info);
    EXPECT_EQ(card(1)->message(), kElsewhere);

    // A card made while its disk is busy shows the bar, and the end of the wait, once its message says so.
    delete page;
    busy.add(usbDiskIdentityKey(disks[0]));
    show();
    EXPECT_NE(card(0)->progressBar(), nullptr);
    EXPECT_EQ(card(0)->message(), std::nullopt) << "a message set before leaving is lost with the old card";
    busy.remove(usbDiskIdentityKey(disks[0]));
    EXPECT_EQ(card(0)->message(), std::nullopt);
    EXPECT_EQ(card(0)->progressBar(), nullptr);
}

TEST_F(UsbRepairPageTest, CheckOutcomesAndTheRepairBehindThem)
{
    probeAnswers(kOneStick);
    writeProfileFile(QStringLiteral("scripts/actions/usb_repair_scan.replies.json"), R"({ "sequence": [
        { "json": { "ok": true, "noErrorsFound": true, "status": "NoErrorsFound" } },
        { "json": { "ok": true, "noErrorsFound": false, "status": "ScanErrorsFoundAndFixedOnline" } },
        { "json": { "ok": true, "noErrorsFound": false, "status": "ScanNeedsRetry" } },
        { "json": { "ok": false, "error": "Access is denied." } },
        { "json": { "ok": false } },
        { "json": { "ok": true, "noErrorsFound": false, "status": "ScanErrorsFoundNeedSpotFix" } },
        { "json": { "ok": true, "noErrorsFound": false, "status": "NeedOfflineScanAndFix" } },
        { "json": { "ok": true, "noErrorsFound": false, "status": "ScanFoundLeaks" } } ] })");
    writeProfileFile(QStringLiteral("scripts/actions/usb_repair_fix.replies.json"), R"({ "sequence": [
        { "json": { "ok": true } },
        { "json": { "ok": false, "errorCode": "repair_status", "status": "Failed" } } ] })");
    show();
    struct Case {
        const char* name;
        // The answer to the repair question; none when none is asked.
        std::optional<bool> repair;
        QString message;
        UsbNoticeKind kind;
        bool rescanned;
    };
    const Case cases[] = {
        { "no errors", std::nullopt, QStringLiteral("No file system errors"), UsbNoticeKind::success, false },
        { "fixed online", std::nullopt, QStringLiteral("Errors were found and fixed by Windows during the scan"), UsbNoticeKind::success, false },
        { "retry", std::nullopt, QStringLiteral("The scan could not complete right now (ScanNeedsRetry) — retry shortly"), UsbNoticeKind::info, false },
        { "denied", std::nullopt, QStringLiteral("Check failed: The operation requires administrator rights — relaunch the app as administrator"),
            UsbNoticeKind::failure, false },
        { "no reason", std::nullopt, QStringLiteral("Check failed: Windows gave no reason"), UsbNoticeKind::failure, false },
        { "repair declined", false, QStringLiteral("File system errors found that need repair"), UsbNoticeKind::failure, false },
        { "repaired", true, QStringLiteral("Repaired"), UsbNoticeKind::success, true },
        { "repair failed", true, QStringLiteral("Repair failed: Repair did not complete — Windows returned status \"Failed\""),
            UsbNoticeKind::failure, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t probes = scriptRequests(kProbe).size();
        const std::size_t repairs = scriptRequests(QStringLiteral("assets/scripts/actions/usb_repair_fix.ps1")).size();
        UsbDiskCard* shown = card(0);
        ASSERT_NE(shown, nullptr);
        ASSERT_TRUE(shown->checkButton()->isEnabled());
        press(shown->checkButton());
        EXPECT_EQ(shown->message(), std::nullopt) << "cleared while the check runs";
        if (c.repair) {
            auto* question = dialog<RepairConfirmDialog>();
            ASSERT_NE(question, nullptr);
            EXPECT_EQ(shown->message(), QStringLiteral("File system errors found that need repair"));
            press(*c.repair ? question->confirmButton() : question->cancelButton());
            if (*c.repair) {
                ASSERT_TRUE(QTest::qWaitFor([&] { return shown->message() != QStringLiteral("File system errors found that need repair"); }, 10000));
            }
        } else {
            ASSERT_TRUE(waitForMessage(shown));
        }
        ASSERT_TRUE(QTest::qWaitFor([this] { return container.read(usbBusyDrivesHolder).isEmpty(); }, 10000));
        EXPECT_EQ(shown->message(), c.message);
        EXPECT_EQ(shown->messageKind(), c.kind);
        EXPECT_EQ(scriptRequests(kProbe).size() - probes, c.rescanned ? 1U : 0U) << "a check never rescans; a repair always does";
        EXPECT_EQ(scriptRequests(QStringLiteral("assets/scripts/actions/usb_repair_fix.ps1")).size() - repairs, c.repair.value_or(false) ? 1U : 0U);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const std::vector<Json> checks = scriptRequests(QStringLiteral("assets/scripts/actions/usb_repair_scan.ps1"));
    ASSERT_FALSE(checks.empty());
    EXPECT_EQ(checks.front()["parameters"], Json::parse(R"({ "DriveLetter": "E" })")) << "the check sends no identity";
}

TEST_F(UsbRepairPageTest, ASystemDiskIsCheckedButNeverOfferedTheRepair)
{
    probeAnswers(R"([{ "diskNumber": 1, "friendlyName": "Portable SSD", "serialNumber": "S6WB", "sizeBytes": 500107862016,
        "partitionStyle": "GPT", "volumes": [{ "driveLetter": "E", "fileSystem": "NTFS", "label": "Windows",
        "sizeBytes": 499564130304, "freeBytes": 312456601600 }], "isSystem": true }])");
    writeProfileFile(QStringLiteral("scripts/actions/usb_repair_scan.json"),
        R"({ "ok": true, "noErrorsFound": false, "status": "ScanErrorsFoundNeedSpotFix" })");
    show();
    UsbDiskCard* shown = card(0);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(texts(shown->notices()), QStringList { kSystemLock });
    EXPECT_TRUE(shown->checkButton()->isEnabled());
    EXPECT_FALSE(shown->formatButton()->isEnabled());
    EXPECT_FALSE(shown->reinitializeButton()->isEnabled());
    press(shown->checkButton());
    ASSERT_TRUE(waitForMessage(shown));
    EXPECT_EQ(shown->message(), QStringLiteral("File system errors found that need repair — repair is not available on this disk"));
    EXPECT_EQ(shown->messageKind(), UsbNoticeKind::failure);
    EXPECT_EQ(window.findChild<RepairConfirmDialog*>(), nullptr);
    EXPECT_TRUE(scriptRequests(QStringLiteral("assets/scripts/actions/usb_repair_fix.ps1")).empty());
}

TEST_F(UsbRepairPageTest, FormatOutcomesAndWhatTheScriptIsTold)
{
    probeAnswers(kOneStick);
    writeProfileFile(QStringLiteral("scripts/actions/usb_repair_format.replies.json"), R"({ "sequence": [
        { "json": { "ok": false, "refusal": { "target": "E:", "code": "system_disk" } } },
        { "json": { "ok": false, "refusal": { "target": "E:", "code": "serial_mismatch", "actual": "BB99", "expected": "AA01" } } },
        { "json": { "ok": false, "error": "The device is not ready." } },
        { "error": "Format-Volume : The requested resource is in use." },
        { "json": { "ok": true } } ] })");
    show();
    struct Case {
        const char* name;
        std::optional<QString> message;
        UsbNoticeKind kind;
        bool rescanned;
    };
    const Case cases[] = {
        { "unmarked system disk", QStringLiteral("Format failed: Refused: E: is a boot/system disk — never touched, even over USB"),
            UsbNoticeKind::failure, false },
        { "stick swapped", QStringLiteral("Format failed: Operation refused: E: now points to a different flash drive (serial \"BB99\" does not "
                                          "match \"AA01\") — rescan and try again"),
            UsbNoticeKind::failure, false },
        { "drive removed", QStringLiteral("Format failed: Windows rejected the operation for an unexpected reason"), UsbNoticeKind::failure, false },
        // The runner itself failed: no reply to tell about.
        { "runner failure", std::nullopt, UsbNoticeKind::success, false },
        { "formatted", QStringLiteral("Format completed successfully"), UsbNoticeKind::success, true },
    };
    const QString formatScript = QStringLiteral("assets/scripts/actions/usb_repair_format.ps1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t probes = scriptRequests(kProbe).size();
        const std::size_t formats = scriptRequests(formatScript).size();
        UsbDiskCard* shown = card(0);
        ASSERT_NE(shown, nullptr);
        shown->setMessage(QStringLiteral("earlier"), UsbNoticeKind::info);
        press(shown->formatButton());
        confirmFormat(QStringLiteral("NTFS"), QStringLiteral("  Omar's $x;  "), QStringLiteral("E"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return scriptRequests(formatScript).size() == formats + 1; }, 10000));
        ASSERT_TRUE(QTest::qWaitFor([this] { return container.read(usbBusyDrivesHolder).isEmpty(); }, 10000));
        QCoreApplication::processEvents();
        EXPECT_EQ(shown->message(), c.message);
        if (c.message) {
            EXPECT_EQ(shown->messageKind(), c.kind);
        }
        EXPECT_EQ(scriptRequests(kProbe).size() - probes, c.rescanned ? 1U : 0U);
        EXPECT_TRUE(page->rescanButton()->isEnabled());
        EXPECT_TRUE(shown->formatButton()->isEnabled());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const Json told = scriptRequests(formatScript).front()["parameters"];
    EXPECT_EQ(told, Json::parse(R"({ "DriveLetter": "E", "FileSystem": "NTFS", "Label": "Omar's $x;", "ExpectedSerial": "AA01",
        "ExpectedSize": "15518924800", "ExpectedFriendlyName": "USB DISK 3.0", "AppDriveLetter": "" })"));
    EXPECT_EQ(card(0)->chosenFileSystem(), QStringLiteral("NTFS"));
    EXPECT_EQ(card(0)->labelText(), QStringLiteral("  Omar's $x;  "));
}

TEST_F(UsbRepairPageTest, ReinitialisationOutcomesAndTheChoicesKeptBetweenDialogs)
{
    probeAnswers(R"([{ "diskNumber": 3, "friendlyName": "Generic Flash Disk", "serialNumber": "", "sizeBytes": 64023257088,
        "partitionStyle": "", "volumes": [], "isSystem": false }])");
    writeProfileFile(QStringLiteral("scripts/actions/usb_repair_reinitialize.replies.json"), R"({ "sequence": [
        { "json": { "ok": true, "driveLetter": "H" } },
        { "json": { "ok": true } },
        { "json": { "ok": false, "error": "Clear-Disk : The media is write protected." } } ] })");
    show();
    UsbDiskCard* shown = card(0);
    ASSERT_NE(shown, nullptr);
    // A cancelled dialog still leaves its choices on the card.
    press(shown->reinitializeButton());
    auto* options = dialog<FormatOptionsDialog>();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->fileSystem(), QStringLiteral("exFAT"));
    EXPECT_EQ(options->labelText(), QStringLiteral("USB"));
    EXPECT_EQ(options->fat32Note() != nullptr, true) << "64 GB is above the FAT32 limit";
    options->fileSystemBox()->setCurrentIndex(options->fileSystemBox()->findData(QStringLiteral("NTFS")));
    options->labelField()->setText(QStringLiteral("TOOLS"));
    press(options->cancelButton());
    EXPECT_TRUE(QTest::qWaitFor([shown] { return shown->labelText() == QStringLiteral("TOOLS"); }, 5000));
    EXPECT_EQ(shown->chosenFileSystem(), QStringLiteral("NTFS"));
    EXPECT_EQ(shown->labelText(), QStringLiteral("TOOLS"));

    const QStringList expected { QStringLiteral("Reinitialization complete — new letter: H:"), QStringLiteral("Reinitialization complete"),
        QStringLiteral("Reinitialization failed: The flash drive is write-protected (lock switch or controller fault)") };
    const QString script = QStringLiteral("assets/scripts/actions/usb_repair_reinitialize.ps1");
    for (const QString& message : expected) {
        SCOPED_TRACE(message.toStdString());
        shown = card(0);
        ASSERT_NE(shown, nullptr);
        shown->clearMessage();
        press(shown->reinitializeButton());
        options = dialog<FormatOptionsDialog>();
        ASSERT_NE(options, nullptr);
        EXPECT_EQ(options->fileSystem(), QStringLiteral("NTFS"));
        EXPECT_EQ(options->labelText(), QStringLiteral("TOOLS"));
        press(options->continueButton());
        auto* erase = dialog<EraseConfirmDialog>();
        ASSERT_NE(erase, nullptr);
        erase->acknowledgeBox()->setChecked(true);
        QTest::keyClicks(erase->wordField(), QStringLiteral("DISK 3"));
        press(erase->confirmButton());
        ASSERT_TRUE(waitForMessage(shown));
        EXPECT_EQ(shown->message(), message);
        ASSERT_TRUE(QTest::qWaitFor([this] { return container.read(usbBusyDrivesHolder).isEmpty(); }, 10000));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(scriptRequests(script).front()["parameters"], Json::parse(R"({ "DiskNumber": "3", "FileSystem": "NTFS", "Label": "TOOLS",
        "ExpectedSerial": "", "ExpectedSize": "64023257088", "ExpectedFriendlyName": "Generic Flash Disk", "AppDriveLetter": "" })"));
}

TEST_F(UsbRepairPageTest, AFormatPastItsLimitKeepsTheDiskBusyUntilTheSameProcessIsIdle)
{
    probeAnswers(kTwoSticks);
    // Well past the scaled limit and the grace a plain command would get.
    writeProfileFile(QStringLiteral("scripts/actions/usb_repair_format.replies.json"), R"({ "delayMs": 2500, "json": { "ok": true } })");
    UsbRepairTimeouts timeouts;
    timeouts.format = 300ms;
    useActions(QString(), timeouts);
    show();
    const std::optional<qint64> process = container.read(powerShellDaemonHolder).processId();
    ASSERT_TRUE(process.has_value());
    const std::size_t probes = scriptRequests(kProbe).size();

    UsbDiskCard* shown = card(0);
    press(shown->formatButton());
    confirmFormat(QStringLiteral("exFAT"), QStringLiteral("USB"), QStringLiteral("E"));
    ASSERT_TRUE(waitForMessage(shown));
    EXPECT_EQ(shown->messageKind(), UsbNoticeKind::stillRunning);
    EXPECT_TRUE(shown->message()->startsWith(QStringLiteral("The operation is taking longer than expected and is still running in the background.")));
    UsbBusyDrivesNotifier& busy = container.read(usbBusyDrivesHolder);
    EXPECT_FALSE(busy.isEmpty());
    EXPECT_FALSE(page->rescanButton()->isEnabled());
    EXPECT_NE(shown->progressBar(), nullptr);
    for (UsbDiskCard* each : page->cards()) {
        for (QPushButton* button : each->buttons()) {
            EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
        }
    }
    EXPECT_TRUE(texts(card(1)->notices()).contains(kElsewhere));

    ASSERT_TRUE(QTest::qWaitFor([&busy] { return busy.isEmpty(); }, 20000));
    EXPECT_EQ(container.read(powerShellDaemonHolder).processId(), process) << "PowerShell was not killed under the format";
    QStringList order;
    for (const Json& request : recordedRequests("script")) {
        order << toQString(request.value("script", "")).section(QLatin1Char('/'), -1);
    }
    const qsizetype format = order.indexOf(QStringLiteral("usb_repair_format.ps1"));
    ASSERT_GE(format, 0);
    EXPECT_EQ(order.mid(format), (QStringList { QStringLiteral("usb_repair_format.ps1"), QStringLiteral("daemon_idle.ps1"),
                                     QStringLiteral("usb_drives_snapshot.ps1") }));
    EXPECT_EQ(scriptRequests(kProbe).size() - probes, 1U);
    EXPECT_EQ(card(0)->message(), QStringLiteral("The operation that was running in the background has finished — check the drive state above"));
    EXPECT_EQ(card(0)->messageKind(), UsbNoticeKind::info);
    EXPECT_TRUE(page->rescanButton()->isEnabled());
}

TEST_F(UsbRepairPageTest, AnOperationStartedWhileTheDialogsWereOpenStopsTheSecond)
{
    probeAnswers(kTwoSticks);
    writeProfileFile(QStringLiteral("scripts/actions/usb_repair_scan.replies.json"),
        R"({ "delayMs": 1500, "json": { "ok": true, "noErrorsFound": true } })");
    show();
    UsbDiskCard* formatted = card(0);
    UsbDiskCard* checked = card(1);
    press(formatted->formatButton());
    auto* options = dialog<FormatOptionsDialog>();
    ASSERT_NE(options, nullptr);
    press(options->continueButton());
    auto* erase = dialog<EraseConfirmDialog>();
    ASSERT_NE(erase, nullptr);
    // Behind the open question, the other card's check starts.
    checked->checkAndRepair();
    ASSERT_FALSE(container.read(usbBusyDrivesHolder).isEmpty());
    erase->acknowledgeBox()->setChecked(true);
    QTest::keyClicks(erase->wordField(), QStringLiteral("E"));
    press(erase->confirmButton());
    ASSERT_TRUE(waitForMessage(formatted));
    EXPECT_EQ(formatted->message(), kElsewhere);
    EXPECT_EQ(formatted->messageKind(), UsbNoticeKind::info);
    ASSERT_TRUE(waitForMessage(checked));
    EXPECT_EQ(checked->message(), QStringLiteral("No file system errors"));
    EXPECT_TRUE(scriptRequests(QStringLiteral("assets/scripts/actions/usb_repair_format.ps1")).empty());
}

} // namespace
} // namespace brenvik

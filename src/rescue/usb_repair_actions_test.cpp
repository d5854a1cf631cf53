#include "rescue/usb_repair_actions.h"
#include "system/probe_errors.h"
#include "system/system_test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brenvik {

namespace {
std::string shown(const std::optional<QString>& text)
{
    return text ? "\"" + text->toStdString() + "\"" : "none";
}
} // namespace

void PrintTo(const UsbActionResult& r, std::ostream* out)
{
    *out << "{ok " << r.ok << ", message " << shown(r.message) << ", driveLetter " << shown(r.driveLetter) << ", stillRunning "
         << r.stillRunning << "}";
}

void PrintTo(const UsbScanResult& r, std::ostream* out)
{
    *out << "{ok " << r.ok << ", noErrorsFound " << r.noErrorsFound << ", status \"" << r.status.toStdString() << "\", message "
         << shown(r.message) << ", stillRunning " << r.stillRunning << "}";
}

namespace {

using namespace std::chrono_literals;
using testing::await;

std::optional<QString> english(const char* reply)
{
    return describeUsbOutcome(Json::parse(reply), EnglishLocalizations());
}

TEST(UsbOutcomeTexts, RefusalsByCode)
{
    const std::pair<const char*, const char*> cases[] = {
        { R"({"refusal": {"target": "E:", "code": "not_usb", "bus": "SATA"}})",
            "Operation refused: E: is not a USB disk (BusType=SATA)" },
        { R"({"refusal": {"disk": 3, "code": "not_usb", "bus": 11}})",
            "Operation refused: Disk 3 is not a USB disk (BusType=11)" },
        { R"({"refusal": {"target": "E:", "code": "not_usb"}})", "Operation refused: E: is not a USB disk (BusType=?)" },
        { R"({"refusal": {"target": "E:", "code": "system_disk"}})",
            "Refused: E: is a boot/system disk — never touched, even over USB" },
        { R"({"refusal": {"target": "F:", "code": "app_drive"}})",
            "Refused: Brenvik is running from F: itself — run it from another drive and retry" },
        { R"({"refusal": {"target": "E:", "code": "serial_mismatch", "actual": "AA11", "expected": "4C53"}})",
            "Operation refused: E: now points to a different flash drive (serial \"AA11\" does not match \"4C53\") — rescan and "
            "try "
            "again" },
        { R"({"refusal": {"code": "serial_mismatch"}})",
            "Operation refused: Disk ? now points to a different flash drive (serial \"\" does not match \"\") — rescan and try "
            "again" },
        { R"({"refusal": {"target": "E:", "code": "identity_changed"}})",
            "Operation refused: E: no longer matches the selected flash drive (name/size changed) — rescan and try again" },
        { R"({"refusal": {"disk": 2}})",
            "Operation refused: Disk 2 no longer matches the selected flash drive (name/size changed) — rescan and try again" },
        // A blank target does not name anything; the disk number does.
        { R"({"refusal": {"target": "", "disk": 4, "code": "system_disk"}})",
            "Refused: Disk 4 is a boot/system disk — never touched, even over USB" },
        { R"({"ok": false, "errorCode": "repair_status", "status": "Failed", "refusal": {"target": "E:", "code": "system_disk"}})",
            "Refused: E: is a boot/system disk — never touched, even over USB" },
    };
    for (const auto& [reply, text] : cases) {
        EXPECT_EQ(english(reply), QString::fromUtf8(text)) << reply;
    }
    const std::optional<QString> arabic
        = describeUsbOutcome(Json::parse(R"({"refusal": {"code": "system_disk"}})"), ArabicLocalizations());
    EXPECT_EQ(arabic, QStringLiteral("مرفوض: القرص ? قرص إقلاع/نظام — لا يُمسّ أبداً، حتى عبر USB"));
}

TEST(UsbOutcomeTexts, RepairStatusAndWindowsErrors)
{
    const QString denied = QStringLiteral("The operation requires administrator rights — relaunch the app as administrator");
    const QString writeProtected = QStringLiteral("The flash drive is write-protected (lock switch or controller fault)");
    const QString inUse = QStringLiteral("The disk is in use by another program — close any windows open on it and try again");
    const QString other = QStringLiteral("Windows rejected the operation for an unexpected reason");
    const std::pair<const char*, std::optional<QString>> cases[] = {
        { R"({"ok": false, "errorCode": "repair_status", "status": "ScanNeedsRetry"})",
            QStringLiteral("Repair did not complete — Windows returned status \"ScanNeedsRetry\"") },
        { R"({"errorCode": "repair_status"})", QStringLiteral("Repair did not complete — Windows returned status \"\"") },
        { R"({"errorCode": "Repair_Status", "error": "boom"})", other },
        { R"({"error": "ACCESS IS DENIED."})", denied },
        { R"({"error": "Access denied"})", denied },
        { R"({"error": "This operation requires Elevation"})", denied },
        { R"({"error": "Run as ADMINISTRATOR"})", denied },
        { R"({"error": "تم رفض الوصول."})", denied },
        { R"({"error": "تحتاج إلى صلاحيات المسؤول"})", denied },
        { R"({"error": "The media is WRITE PROTECTED."})", writeProtected },
        { R"({"error": "The disk is write-protected"})", writeProtected },
        { R"({"error": "Cannot perform the requested operation when the drive is READ ONLY"})", writeProtected },
        { R"({"error": "الوسائط محمية ضد الكتابة"})", writeProtected },
        { R"({"error": "The device is BUSY"})", inUse },
        { R"({"error": "The volume is being used by another process"})", inUse },
        { R"({"error": "القرص قيد الاستخدام"})", inUse },
        // The first expression that matches decides.
        { R"({"error": "Access denied: the disk is in use"})", denied },
        { R"({"error": "Read-only volume is busy"})", writeProtected },
        { R"({"error": "The parameter is incorrect."})", other },
        { R"({"error": 87})", other },
        { R"({"error": " \t "})", std::nullopt },
        { R"({"error": null})", std::nullopt },
        { R"({"ok": true})", std::nullopt },
        { R"({"refusal": "system_disk", "error": "busy"})", inUse },
    };
    for (const auto& [reply, text] : cases) {
        EXPECT_EQ(english(reply), text) << reply;
    }
    EXPECT_EQ(describeUsbOutcome(Json::parse(R"({"error": "Access is denied"})"), ArabicLocalizations()),
        QStringLiteral("تحتاج العملية إلى صلاحيات مسؤول — أعد تشغيل البرنامج كمسؤول"));
}

TEST(UsbScanStatus, EveryStatusWord)
{
    const QString needsRepair = QStringLiteral("File system errors found that need repair");
    const QString fixed = QStringLiteral("Errors were found and fixed by Windows during the scan");
    const std::tuple<const char*, QString, bool> cases[] = {
        { "ScanErrorsFoundNeedSpotFix", needsRepair, true },
        { "ScanErrorsFixedOnlineAlsoNeedSpotFix", needsRepair, true },
        { "NeedOfflineScanAndFix", needsRepair, true },
        { "ScanFoundLeaks", needsRepair, true },
        { "ScanErrorsFoundAndFixedOnline", fixed, false },
        { "ScanFoundAndFixedLeaks", fixed, false },
        { "ScanNeedsRetry", QStringLiteral("The scan could not complete right now (ScanNeedsRetry) — retry shortly"), false },
        { "ScanRunning", QStringLiteral("The scan could not complete right now (ScanRunning) — retry shortly"), false },
        { "ScanTransientSnapshotError",
            QStringLiteral("The scan could not complete right now (ScanTransientSnapshotError) — retry shortly"), false },
        { "ScanNeedsMetaDataRetry",
            QStringLiteral("The scan could not complete right now (ScanNeedsMetaDataRetry) — retry shortly"), false },
        { "ScanFatalSnapshotError", QStringLiteral("File system state unavailable — Windows returned \"ScanFatalSnapshotError\""),
            false },
        { "scanfoundleaks", QStringLiteral("File system state unavailable — Windows returned \"scanfoundleaks\""), false },
        { "NoErrorsFound", QStringLiteral("File system state unavailable — Windows returned \"NoErrorsFound\""), false },
        { "", QStringLiteral("File system state unavailable — Windows returned \"—\""), false },
    };
    const EnglishLocalizations en;
    for (const auto& [status, text, repair] : cases) {
        EXPECT_EQ(scanStatusText(QString::fromUtf8(status), en), text) << status;
        EXPECT_EQ(scanNeedsRepair(QString::fromUtf8(status)), repair) << status;
    }
    EXPECT_EQ(scanStatusText(QStringLiteral("ScanRunning"), ArabicLocalizations()),
        QStringLiteral("تعذّر إكمال الفحص الآن (ScanRunning) — أعد المحاولة بعد قليل"));
}

UsbDisk sanDisk()
{
    UsbDisk disk;
    disk.diskNumber = 2;
    disk.friendlyName = QStringLiteral("SanDisk Cruzer Blade");
    disk.serialNumber = QStringLiteral("4C530001230512345678");
    disk.sizeBytes = 15376318464;
    disk.partitionStyle = QStringLiteral("MBR");
    disk.volumes = { { QStringLiteral("E"), QStringLiteral("FAT32"), QStringLiteral("USB"), 15373729792, 1048576 } };
    return disk;
}

UsbActionResult acted(bool ok, std::optional<QString> message = std::nullopt, std::optional<QString> driveLetter = std::nullopt)
{
    return { ok, std::move(message), std::move(driveLetter), false };
}

UsbScanResult scanned(
    bool ok, bool noErrorsFound, QString status, std::optional<QString> message = std::nullopt, bool stillRunning = false)
{
    return { ok, noErrorsFound, std::move(status), std::move(message), stillRunning };
}

const char* const kSanDiskKey = "sn:4C530001230512345678";

// The actions against the simulated host, with the drive list and busy set
// they work on, and a count of the list's reads.
class UsbRepairActionsTest : public testing::SimulatedHostTest {
protected:
    void SetUp() override
    {
        SimulatedHostTest::SetUp();
        copyProfile(QStringLiteral("desktop-no-battery"));
        m_savedLocale = currentAppLocalizations().localeName();
        applyLocale(QStringLiteral("en"));
    }

    void TearDown() override
    {
        applyLocale(m_savedLocale);
        SimulatedHostTest::TearDown();
    }

    struct Rig {
        Rig(const PowerShellHost& host, UsbRepairTimeouts timeouts, PowerShellDaemon::Limits limits)
            : daemon(host, limits)
            , service(daemon, testing::binDir())
            , drives(
                  [this]() {
                      ++reads;
                      return readUsbDrives(service);
                  },
                  busy)
            , actions(std::make_unique<UsbRepairActions>(service, busy, drives, QStringLiteral("C"), timeouts))
        {
        }

        PowerShellDaemon daemon;
        SystemQueryService service;
        UsbBusyDrivesNotifier busy;
        int reads = 0;
        UsbDrivesNotifier drives;
        std::unique_ptr<UsbRepairActions> actions;
    };

    std::unique_ptr<Rig> rig(UsbRepairTimeouts timeouts = {}, PowerShellDaemon::Limits limits = {})
    {
        auto made = std::make_unique<Rig>(host(), timeouts, limits);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !made->drives.state().isLoading(); }, 20000));
        return made;
    }

    // Replaces the profile's reply of an action script (any form it had).
    void replyWith(const QString& script, const QString& extension, const QByteArray& content) const
    {
        for (const char* old : { ".error", ".txt", ".json", ".replies.json" }) {
            QFile::remove(profileFolder() + QStringLiteral("/scripts/actions/") + script + QString::fromLatin1(old));
        }
        writeProfileFile(QStringLiteral("scripts/actions/") + script + extension, content);
    }

    // The scripts asked for since the test began, without their folder.
    std::vector<std::string> scriptsRun() const
    {
        std::vector<std::string> names;
        for (const Json& request : recordedRequests("script")) {
            const std::string path = request.value("script", std::string());
            names.push_back(path.substr(path.rfind('/') + 1));
        }
        return names;
    }

    std::vector<std::string> parameterNames(std::size_t request) const
    {
        std::vector<std::string> names;
        const std::vector<Json> requests = recordedRequests("script");
        for (const auto& [name, value] : requests.at(request)["parameters"].items()) {
            names.push_back(name);
        }
        return names;
    }

private:
    QString m_savedLocale;
};

TEST_F(UsbRepairActionsTest, TheDesktopsStickThroughEveryOperation)
{
    const auto r = rig();
    ASSERT_EQ(r->reads, 1);

    const UsbScanResult scan = await(r->actions->check(sanDisk(), QStringLiteral("E")));
    EXPECT_EQ(scan, scanned(true, false, QStringLiteral("ScanErrorsFoundNeedSpotFix")));
    EXPECT_EQ(r->reads, 1) << "a check never reads the list again";

    const UsbActionResult repair = await(r->actions->repair(sanDisk(), QStringLiteral("E")));
    EXPECT_EQ(repair, acted(true));
    EXPECT_EQ(r->reads, 2);

    const UsbActionResult format
        = await(r->actions->quickFormat(sanDisk(), QStringLiteral("E"), QStringLiteral("NTFS"), QStringLiteral("Omar's; $x")));
    EXPECT_EQ(format, acted(true));
    EXPECT_EQ(r->reads, 3);

    const UsbActionResult reinitialize = await(r->actions->reinitialize(sanDisk(), QStringLiteral("FAT32"), QString()));
    EXPECT_EQ(reinitialize, acted(true, std::nullopt, QStringLiteral("E")));
    EXPECT_EQ(r->reads, 4);
    EXPECT_TRUE(r->busy.isEmpty());

    using Names = std::vector<std::string>;
    EXPECT_EQ(scriptsRun(),
        (Names { "usb_drives_snapshot.ps1", "usb_repair_scan.ps1", "usb_repair_fix.ps1", "usb_drives_snapshot.ps1",
            "usb_repair_format.ps1", "usb_drives_snapshot.ps1", "usb_repair_reinitialize.ps1", "usb_drives_snapshot.ps1" }));
    EXPECT_EQ(parameterNames(1), (Names { "DriveLetter" })) << "the check passes no identity";
    const Names identity { "ExpectedSerial", "ExpectedSize", "ExpectedFriendlyName", "AppDriveLetter" };
    Names fix { "DriveLetter" };
    fix.insert(fix.end(), identity.begin(), identity.end());
    EXPECT_EQ(parameterNames(2), fix);
    Names format3 { "DriveLetter", "FileSystem", "Label" };
    format3.insert(format3.end(), identity.begin(), identity.end());
    EXPECT_EQ(parameterNames(4), format3);
    Names reinit { "DiskNumber", "FileSystem", "Label" };
    reinit.insert(reinit.end(), identity.begin(), identity.end());
    EXPECT_EQ(parameterNames(6), reinit);

    const std::vector<Json> requests = recordedRequests("script");
    EXPECT_EQ(requests[4]["parameters"],
        Json::parse(R"({"DriveLetter": "E", "FileSystem": "NTFS", "Label": "Omar's; $x", "ExpectedSerial": "4C530001230512345678",
            "ExpectedSize": "15376318464", "ExpectedFriendlyName": "SanDisk Cruzer Blade", "AppDriveLetter": "C"})"));
    EXPECT_EQ(requests[6]["parameters"]["DiskNumber"], "2");
    EXPECT_EQ(requests[6]["parameters"]["Label"], "");
}

TEST_F(UsbRepairActionsTest, RepliesBecomeResults)
{
    const auto r = rig();
    struct Case {
        const char* reply;
        UsbActionResult result;
        int rereads;
    };
    const QString unexpected = QStringLiteral("Unexpected response");
    const Case formatCases[] = {
        { R"({"ok": "true"})", acted(true), 1 },
        { R"({"ok": false, "refusal": {"target": "E:", "code": "system_disk"}})",
            acted(false, QStringLiteral("Refused: E: is a boot/system disk — never touched, even over USB")), 0 },
        { R"({"ok": false, "refusal": {"target": "E:", "code": "serial_mismatch", "actual": "AA11", "expected": "4C530001230512345678"}})",
            acted(false,
                QStringLiteral("Operation refused: E: now points to a different flash drive (serial \"AA11\" does not match "
                               "\"4C530001230512345678\") — rescan and try again")),
            0 },
        { R"({"ok": false, "refusal": {"target": "E:", "code": "app_drive"}})",
            acted(false, QStringLiteral("Refused: Brenvik is running from E: itself — run it from another drive and retry")), 0 },
        // The stick pulled out while it was being formatted.
        { R"({"ok": false, "error": "The device is not ready."})",
            acted(false, QStringLiteral("Windows rejected the operation for an unexpected reason")), 0 },
        { R"({"ok": true, "driveLetter": "G"})", acted(true), 1 },
        { R"([{"ok": true}])", acted(false, unexpected), 0 },
        { R"("done")", acted(false, unexpected), 0 },
    };
    for (const Case& c : formatCases) {
        SCOPED_TRACE(c.reply);
        replyWith(QStringLiteral("usb_repair_format"), QStringLiteral(".json"), c.reply);
        const int before = r->reads;
        EXPECT_EQ(await(r->actions->quickFormat(sanDisk(), QStringLiteral("E"), QStringLiteral("exFAT"), QStringLiteral("USB"))),
            c.result);
        EXPECT_EQ(r->reads - before, c.rereads) << "a format reads the list again only when it succeeded";
        EXPECT_TRUE(r->busy.isEmpty());
    }

    const Case reinitializeCases[] = {
        { R"({"ok": true, "driveLetter": "F"})", acted(true, std::nullopt, QStringLiteral("F")), 1 },
        { R"({"ok": true})", acted(true, std::nullopt, QString()), 1 },
        { R"({"ok": false, "refusal": {"disk": 2, "code": "not_usb", "bus": "SATA"}})",
            acted(false, QStringLiteral("Operation refused: Disk 2 is not a USB disk (BusType=SATA)"), QString()), 0 },
    };
    for (const Case& c : reinitializeCases) {
        SCOPED_TRACE(c.reply);
        replyWith(QStringLiteral("usb_repair_reinitialize"), QStringLiteral(".json"), c.reply);
        const int before = r->reads;
        EXPECT_EQ(await(r->actions->reinitialize(sanDisk(), QStringLiteral("exFAT"), QStringLiteral("USB"))), c.result);
        EXPECT_EQ(r->reads - before, c.rereads);
    }

    const Case repairCases[] = {
        { R"({"ok": false, "errorCode": "repair_status", "status": "Failed"})",
            acted(false, QStringLiteral("Repair did not complete — Windows returned status \"Failed\"")), 1 },
        { R"(42)", acted(false, unexpected), 1 },
    };
    for (const Case& c : repairCases) {
        SCOPED_TRACE(c.reply);
        replyWith(QStringLiteral("usb_repair_fix"), QStringLiteral(".json"), c.reply);
        const int before = r->reads;
        EXPECT_EQ(await(r->actions->repair(sanDisk(), QStringLiteral("E"))), c.result);
        EXPECT_EQ(r->reads - before, c.rereads) << "a repair reads the list again also when it failed";
    }

    const std::pair<const char*, UsbScanResult> scanCases[] = {
        { R"({"ok": true, "noErrorsFound": "True", "status": "ScanNoErrorsFound"})",
            scanned(true, true, QStringLiteral("ScanNoErrorsFound")) },
        { R"({"ok": false, "noErrorsFound": false, "status": "", "error": "Access is denied."})",
            scanned(false, false, QString(),
                QStringLiteral("The operation requires administrator rights — relaunch the app as administrator")) },
        { R"({"ok": true, "status": 7})", scanned(true, false, QStringLiteral("7")) },
        { R"(null)", scanned(false, false, QString(), unexpected) },
    };
    const int beforeChecks = r->reads;
    for (const auto& [reply, result] : scanCases) {
        SCOPED_TRACE(reply);
        replyWith(QStringLiteral("usb_repair_scan"), QStringLiteral(".json"), reply);
        EXPECT_EQ(await(r->actions->check(sanDisk(), QStringLiteral("E"))), result);
    }
    EXPECT_EQ(r->reads, beforeChecks) << "a check never reads the list again";
}

// The script decides from the identity the program passes; the simulated
// stick stands in for it, wiping the volume only for the disk that was listed.
TEST_F(UsbRepairActionsTest, OnlyTheListedStickIsFormatted)
{
    const auto r = rig();
    replyWith(QStringLiteral("usb_repair_format"), QStringLiteral(".replies.json"), R"({"cases": [
        {"when": {"AppDriveLetter": "E"}, "json": {"ok": false, "refusal": {"target": "E:", "disk": 2, "code": "app_drive"}}},
        {"when": {"ExpectedSerial": "4C530001230512345678", "ExpectedSize": "15376318464"},
            "files": [{"delete": "E:\\DCIM"}], "json": {"ok": true}},
        {"when": {"ExpectedSerial": "*"}, "json": {"ok": false, "refusal": {"target": "E:", "disk": 2, "code": "serial_mismatch",
            "actual": "4C530001230512345678", "expected": "{{ExpectedSerial}}"}}}
    ]})");
    const QString photo = sandboxFolder() + QStringLiteral("/E/DCIM/IMG_0001.JPG");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(photo).path()));
    QFile file(photo);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("jpeg");
    file.close();

    // The stick listed before was swapped for another on the same letter.
    UsbDisk listed = sanDisk();
    listed.serialNumber = QStringLiteral("0401396f7c3e");
    EXPECT_EQ(await(r->actions->quickFormat(listed, QStringLiteral("E"), QStringLiteral("exFAT"), QStringLiteral("USB"))),
        acted(false,
            QStringLiteral(
                "Operation refused: E: now points to a different flash drive (serial \"4C530001230512345678\" does not "
                "match \"0401396f7c3e\") — rescan and try again")));
    EXPECT_TRUE(QFile::exists(photo));

    UsbRepairActions fromTheStick(r->service, r->busy, r->drives, QStringLiteral("E"));
    EXPECT_EQ(await(fromTheStick.quickFormat(sanDisk(), QStringLiteral("E"), QStringLiteral("exFAT"), QStringLiteral("USB"))),
        acted(false, QStringLiteral("Refused: Brenvik is running from E: itself — run it from another drive and retry")));
    EXPECT_TRUE(QFile::exists(photo));

    EXPECT_EQ(await(r->actions->quickFormat(sanDisk(), QStringLiteral("E"), QStringLiteral("exFAT"), QStringLiteral("USB"))),
        acted(true));
    EXPECT_FALSE(QFile::exists(photo));
}

TEST_F(UsbRepairActionsTest, AFailingRunClearsTheBusyMarkAndPropagates)
{
    const auto r = rig();
    replyWith(QStringLiteral("usb_repair_fix"), QStringLiteral(".error"), "Invalid class ");
    int changes = 0;
    QObject::connect(&r->busy, &Holder::changed, [&] {
        ++changes;
        EXPECT_EQ(r->busy.keys().contains(QString::fromLatin1(kSanDiskKey)), changes == 1);
    });
    EXPECT_THROW(await(r->actions->repair(sanDisk(), QStringLiteral("E"))), PowerShellException);
    EXPECT_EQ(changes, 2) << "marked busy, then cleared";
    EXPECT_TRUE(r->busy.isEmpty());
    EXPECT_EQ(r->reads, 1) << "a failed run does not reach the rescan";

    replyWith(QStringLiteral("usb_repair_fix"), QStringLiteral(".json"), R"({"ok": true})");
    SystemQueryService withoutAssets(r->daemon, tempFolder());
    EXPECT_ANY_THROW(await(runUsbAction(withoutAssets, kUsbFixScript, {}, 10s, false)));
}

TEST_F(UsbRepairActionsTest, AnOperationRunsAloneAndTheGuardRefusesASecond)
{
    const auto r = rig();
    replyWith(QStringLiteral("usb_repair_format"), QStringLiteral(".replies.json"), R"({"delayMs": 600, "json": {"ok": true}})");
    bool done = false;
    auto format = [&]() -> QCoro::Task<void> {
        co_await r->actions->quickFormat(sanDisk(), QStringLiteral("E"), QStringLiteral("exFAT"), QStringLiteral("USB"));
        done = true;
    };
    format();
    ASSERT_TRUE(r->busy.keys().contains(QString::fromLatin1(kSanDiskKey)));
    std::optional<QString> message;
    EXPECT_TRUE(guardOneOperation(
        r->busy, [&](const QString& text, UsbNoticeKind) { message = text; }, EnglishLocalizations()));
    EXPECT_EQ(
        message, QStringLiteral("An operation is running on another drive — wait for it to finish before starting a new one"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 20000));
    EXPECT_TRUE(r->busy.isEmpty());
    EXPECT_FALSE(guardOneOperation(
        r->busy, [](const QString&, UsbNoticeKind) {}, EnglishLocalizations()));
}

// The format outlives its own time-out and the daemon's usual grace for a hung
// command: PowerShell is left to finish it, the disk stays busy until the idle
// probe queued behind it answers, and the list is then read again.
TEST_F(UsbRepairActionsTest, AFormatPastItsTimeOutKeepsItsDiskBusyUntilPowerShellIsIdle)
{
    PowerShellDaemon::Limits limits;
    limits.maxHangGrace = 200ms;
    UsbRepairTimeouts timeouts;
    timeouts.format = 400ms;
    // Short enough that the idle probe also times out in the queue and is asked again.
    timeouts.idle = 300ms;
    const auto r = rig(timeouts, limits);
    replyWith(QStringLiteral("usb_repair_format"), QStringLiteral(".replies.json"), R"({"delayMs": 2500, "json": {"ok": true}})");
    const std::optional<qint64> process = r->daemon.processId();
    ASSERT_TRUE(process);

    const UsbActionResult result
        = await(r->actions->quickFormat(sanDisk(), QStringLiteral("E"), QStringLiteral("exFAT"), QStringLiteral("USB")));
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.stillRunning);
    EXPECT_EQ(result.message,
        QStringLiteral(
            "The operation is taking longer than expected and is still running in the background.\n⚠️ Do not unplug the "
            "drive or retry now — wait until the drive’s activity light settles, then rescan to confirm the result."));
    EXPECT_TRUE(r->busy.keys().contains(QString::fromLatin1(kSanDiskKey)));

    // Past the time-out and the grace that stops a hung process.
    await(testing::sleepFor(1200ms));
    EXPECT_EQ(r->daemon.processId(), process);
    EXPECT_TRUE(r->busy.keys().contains(QString::fromLatin1(kSanDiskKey)));
    EXPECT_EQ(r->reads, 1);
    await(r->drives.rescan());
    EXPECT_EQ(r->reads, 1) << "no rescan while the disk is busy";

    ASSERT_TRUE(QTest::qWaitFor([&] { return r->busy.isEmpty(); }, 20000));
    EXPECT_EQ(r->daemon.processId(), process) << "the same PowerShell answered the format and the idle probe";
    EXPECT_EQ(r->reads, 2);
    // On a loaded machine a probe that was sent may time out too and be asked
    // again; it still ran. So the probe runs as often as a wait was abandoned
    // after sending (the format's once, each such probe's once), never for a
    // probe that timed out in the queue.
    const auto abandonedAfterSending = logs().filter(QStringLiteral("wait abandoned")).size();
    std::vector<std::string> expected { "usb_drives_snapshot.ps1", "usb_repair_format.ps1" };
    expected.insert(expected.end(), abandonedAfterSending, "daemon_idle.ps1");
    expected.push_back("usb_drives_snapshot.ps1");
    EXPECT_EQ(scriptsRun(), expected) << "idle probes that timed out in the queue were never sent";
    EXPECT_TRUE(logs().filter(QStringLiteral("while queued behind")).size() >= 2) << logs().join(u'\n').toStdString();
    EXPECT_FALSE(logs().filter(QStringLiteral("stopping the PowerShell process")).size() > 0);
}

TEST_F(UsbRepairActionsTest, ACheckPastItsTimeOutIsStillRunningAndNeverRescans)
{
    PowerShellDaemon::Limits limits;
    limits.maxHangGrace = 200ms;
    UsbRepairTimeouts timeouts;
    timeouts.check = 300ms;
    const auto r = rig(timeouts, limits);
    replyWith(QStringLiteral("usb_repair_scan"), QStringLiteral(".replies.json"),
        R"({"delayMs": 1200, "json": {"ok": true, "noErrorsFound": true, "status": "NoErrorsFound"}})");
    const std::optional<qint64> process = r->daemon.processId();

    const UsbScanResult result = await(r->actions->check(sanDisk(), QStringLiteral("E")));
    EXPECT_EQ(result,
        scanned(false, false, QString(),
            QStringLiteral("The check is taking longer than expected and is still running in the background — "
                           "do not unplug the drive; rescan in a moment"),
            true));
    EXPECT_FALSE(r->busy.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return r->busy.isEmpty(); }, 20000));
    EXPECT_EQ(r->daemon.processId(), process);
    // Once the check is over, the disk is freed with a fresh list.
    EXPECT_EQ(r->reads, 2);
}

TEST_F(UsbRepairActionsTest, WaitingForAnIdleProcess)
{
    PowerShellDaemon daemon(host());
    SystemQueryService service(daemon, testing::binDir());
    EXPECT_TRUE(await(waitDaemonIdle(service)));
    EXPECT_EQ(scriptsRun(), std::vector<std::string> { "daemon_idle.ps1" });

    writeProfileFile(QStringLiteral("scripts/probes/daemon_idle.error"), "Something broke");
    EXPECT_TRUE(await(waitDaemonIdle(service))) << "any other failure counts as idle";
    QFile::remove(profileFolder() + QStringLiteral("/scripts/probes/daemon_idle.error"));

    writeProfileFile(QStringLiteral("scripts/probes/daemon_idle.replies.json"), R"({"delayMs": 1500, "json": {"idle": true}})");
    QFile::remove(profileFolder() + QStringLiteral("/scripts/probes/daemon_idle.json"));
    EXPECT_FALSE(await(waitDaemonIdle(service, 300ms)));
}

TEST_F(UsbRepairActionsTest, ActionsDisposedWhileWaitingLeaveTheHoldersAlone)
{
    PowerShellDaemon::Limits limits;
    limits.maxHangGrace = 200ms;
    UsbRepairTimeouts timeouts;
    timeouts.format = 300ms;
    auto r = rig(timeouts, limits);
    replyWith(QStringLiteral("usb_repair_format"), QStringLiteral(".replies.json"), R"({"delayMs": 1000, "json": {"ok": true}})");
    const UsbActionResult result
        = await(r->actions->quickFormat(sanDisk(), QStringLiteral("E"), QStringLiteral("exFAT"), QStringLiteral("USB")));
    ASSERT_TRUE(result.stillRunning);

    // The container disposes the actions before the list and the busy set;
    // the detached wait must not touch them afterwards.
    r->actions.reset();
    await(testing::sleepFor(1500ms));
    EXPECT_TRUE(r->busy.keys().contains(QString::fromLatin1(kSanDiskKey)));
    EXPECT_EQ(r->reads, 1);
    EXPECT_EQ(await(r->daemon.run(QStringLiteral("'after'"))), QStringLiteral("after"));
}

} // namespace
} // namespace brenvik

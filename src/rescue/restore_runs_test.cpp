#include "rescue/restore_runs.h"

#include "base/app_localizations.h"
#include "rescue/restore_test_support.h"
#include "system/file_layer_test_support.h"
#include "system/probe_errors.h"
#include "system/system_query_service.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using testing::await;

RescueErrorText codeText()
{
    return [](const Json& reply) -> std::optional<QString> {
        const Json& error = jsonField(reply, "error");
        if (!error.is_string() || error.get<std::string>().empty()) {
            return std::nullopt;
        }
        return QStringLiteral("code ") + toQString(error.get<std::string>());
    };
}

TEST(RestoreReplies, AreReadLeniently)
{
    applyLocale(QStringLiteral("en"));
    EXPECT_EQ(parseWifiRestoreReply(Json::parse(R"({"ok":true,"added":3.9,"skipped":"2","failed":0,"verified":5})"), codeText()),
        (WifiRestoreResult { 3, 0, 0, 5, std::nullopt }));
    EXPECT_EQ(parseWifiRestoreReply(Json::parse(R"({"ok":true,"added":1,"error":"no_wifi_files"})"), codeText()),
        (WifiRestoreResult { 1, 0, 0, 0, QStringLiteral("code no_wifi_files") }));
    EXPECT_EQ(parseWifiRestoreReply(Json::parse("[]"), codeText()).error, QStringLiteral("Unexpected output from the script"));

    EXPECT_EQ(parseDriverRestoreReply(Json::parse(R"({"ok":true,"infCount":4})"), 1, codeText()),
        (DriverRestoreOutcome { 1, std::nullopt, 4, true }));
    EXPECT_EQ(parseDriverRestoreReply(Json::parse(R"({"ok":"true","infCount":"4"})"), 0, codeText()),
        (DriverRestoreOutcome { 0, std::nullopt, 0, false }))
        << "only JSON true is ok";
    EXPECT_EQ(parseDriverRestoreReply(Json::parse(R"({"ok":false,"error":"install_need_admin"})"), 2, codeText()),
        (DriverRestoreOutcome { 2, QStringLiteral("code install_need_admin"), 0, false }));
    EXPECT_EQ(parseDriverRestoreReply(Json::parse("\"done\""), 2, codeText()),
        (DriverRestoreOutcome { 2, QStringLiteral("Unexpected output from the script"), 0, false }));
    applyLocale(QStringLiteral("ar"));
}

class RestoreRunsTest : public testing::SandboxTest {
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        writeProfileFile(QStringLiteral("cim/root/cimv2/Win32_VideoController.json"), R"([{"PNPDeviceID": "PCI\\VEN_8086&DEV_9A49\\3"}])");
        daemon = std::make_unique<PowerShellDaemon>(host());
        service = std::make_unique<SystemQueryService>(*daemon, testing::binDir());
    }

    RestoreContext context(RestoreLimits limits = {})
    {
        return RestoreContext { service.get(), std::make_shared<SystemFileLayer>(), testing::markedSealing(), codeText(), limits };
    }

    ProgressCallback collect()
    {
        return [this](RestoreProgress progress) { seen.push_back(progress); };
    }

    // The folders the runs left in the temporary folder.
    QStringList leftInTemp() const
    {
        return QDir(tempFolder()).entryList({ QStringLiteral("bvwf*"), QStringLiteral("bvpg*") }, QDir::Dirs);
    }

    std::unique_ptr<PowerShellDaemon> daemon;
    std::unique_ptr<SystemQueryService> service;
    std::vector<RestoreProgress> seen;
};

TEST_F(RestoreRunsTest, SealedProfilesAreOpenedIntoATemporaryFolderThatGoesAfterwards)
{
    put(QStringLiteral("C:\\Pkg\\wifi\\Home.xml.bvx"), "SEAL<home/>");
    put(QStringLiteral("C:\\Pkg\\wifi\\Cafe.xml"), "<cafe/>");
    put(QStringLiteral("C:\\Pkg\\wifi\\Work.xml"), "<stale/>");
    put(QStringLiteral("C:\\Pkg\\wifi\\Work.xml.bvx"), "SEAL<work/>");
    const QString copied = QDir(tempFolder()).filePath(QStringLiteral("copied"));
    writeProfileFile(QStringLiteral("scripts/actions/rescue_restore_wifi.replies.json"),
        QStringLiteral(R"({"files": [{"copy": "{{PackageFolder}}/wifi", "to": "%1"},
            {"write": "{{ProgressFile}}", "text": "3 / 10\r\n"}, {"write": "{{ProgressFile}}", "text": "10 / 10", "delayMs": 900}],
            "delayMs": 500, "json": {"ok": true, "total": 3, "added": 3, "skipped": 0, "failed": 0, "verified": 3}})")
            .arg(copied)
            .toUtf8());

    const WifiRestoreResult result = await(runWifiRestore(context(), QStringLiteral("C:\\Pkg"), collect()));
    EXPECT_EQ(result, (WifiRestoreResult { 3, 0, 0, 3, std::nullopt }));
    EXPECT_EQ(QDir(copied).entryList(QDir::Files, QDir::Name),
        (QStringList { QStringLiteral("Cafe.xml"), QStringLiteral("Home.xml"), QStringLiteral("Work.xml") }));
    QFile work(QDir(copied).filePath(QStringLiteral("Work.xml")));
    ASSERT_TRUE(work.open(QIODevice::ReadOnly));
    EXPECT_EQ(work.readAll(), QByteArray("<work/>")) << "the sealed twin wins over a plain file";

    const std::vector<Json> scripts = recordedRequests("script");
    ASSERT_EQ(scripts.size(), 1u);
    const QString passed = toQString(scripts[0]["parameters"]["PackageFolder"].get<std::string>());
    EXPECT_TRUE(QFileInfo(passed).fileName().startsWith(QStringLiteral("bvwf"))) << passed.toStdString();
    EXPECT_EQ(seen.empty() ? RestoreProgress {} : seen.front(), (RestoreProgress { 3, 10 }));
    EXPECT_TRUE(leftInTemp().isEmpty()) << leftInTemp().join(QLatin1Char(' ')).toStdString();
}

TEST_F(RestoreRunsTest, PlainProfilesArePassedAsTheyAre)
{
    put(QStringLiteral("C:\\Pkg\\wifi\\Cafe.xml"), "<cafe/>");
    writeProfileFile(QStringLiteral("scripts/actions/rescue_restore_wifi.json"), R"({"ok": false, "error": "no_wifi_files"})");
    const WifiRestoreResult result = await(runWifiRestore(context(), QStringLiteral("C:\\Pkg"), collect()));
    EXPECT_EQ(result.error, QStringLiteral("code no_wifi_files"));
    EXPECT_EQ(recordedRequests("script").at(0)["parameters"]["PackageFolder"], "C:\\Pkg");
    EXPECT_TRUE(leftInTemp().isEmpty());
}

TEST_F(RestoreRunsTest, ATamperedProfileFailsBeforeTheScript)
{
    put(QStringLiteral("C:\\Pkg\\wifi\\Home.xml.bvx"), "SEAL<home/>");
    put(QStringLiteral("C:\\Pkg\\wifi\\Work.xml.bvx"), "BVX1 altered");
    try {
        await(runWifiRestore(context(), QStringLiteral("C:\\Pkg"), collect()));
        ADD_FAILURE() << "a tampered profile must fail the run";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Authentication failed");
    }
    EXPECT_TRUE(recordedRequests("script").empty()) << "nothing reaches the script";
    EXPECT_TRUE(leftInTemp().isEmpty()) << "the profiles opened so far are gone";
}

TEST_F(RestoreRunsTest, OnlyGraphicsDriversRunNoScript)
{
    put(QStringLiteral("C:\\Pkg\\drivers\\igd.inf.bvx"), "SEALClass=Display");
    put(QStringLiteral("C:\\Pkg\\drivers\\amd.inf"), "Class=Display");
    const DriverRestoreOutcome outcome = await(runDriverRestore(context(), QStringLiteral("C:\\Pkg"), collect()));
    EXPECT_EQ(outcome, (DriverRestoreOutcome { 2, std::nullopt, 0, true }));
    EXPECT_TRUE(recordedRequests("script").empty());
    EXPECT_EQ(contents(QStringLiteral("C:\\Pkg\\drivers\\amd.inf.bvx")), QByteArray("SEALClass=Display"))
        << "the plain graphics driver is sealed and its plain file goes";
    EXPECT_FALSE(exists(QStringLiteral("C:\\Pkg\\drivers\\amd.inf")));
}

TEST_F(RestoreRunsTest, WithoutADriversFolderTheScriptReportsItsCode)
{
    makeFolder(QStringLiteral("C:\\Pkg"));
    writeProfileFile(QStringLiteral("scripts/actions/rescue_restore_drivers.json"), R"({"ok": false, "error": "no_drivers_folder"})");
    const DriverRestoreOutcome outcome = await(runDriverRestore(context(), QStringLiteral("C:\\Pkg"), collect()));
    EXPECT_EQ(outcome, (DriverRestoreOutcome { 0, QStringLiteral("code no_drivers_folder"), 0, false }));
    const Json parameters = recordedRequests("script").at(0)["parameters"];
    EXPECT_EQ(parameters["PackageFolder"], "C:\\Pkg");
    EXPECT_TRUE(parameters.contains("ProgressFile"));
}

TEST_F(RestoreRunsTest, AScriptPastItsLimitFailsCleansUpAndLeavesPowerShellRunning)
{
    put(QStringLiteral("C:\\Pkg\\drivers\\net.inf.bvx"), "SEALClass=Net");
    put(QStringLiteral("C:\\Pkg\\drivers\\nv_dispi.inf.bvx"), "SEALClass=Display");
    writeProfileFile(QStringLiteral("scripts/actions/rescue_restore_drivers.replies.json"),
        R"({"delayMs": 1500, "json": {"ok": true, "infCount": 1}})");
    RestoreLimits limits;
    limits.drivers = std::chrono::milliseconds(300);
    EXPECT_THROW(await(runDriverRestore(context(limits), QStringLiteral("C:\\Pkg"), collect())), ProbeTimeoutException);
    EXPECT_FALSE(exists(QStringLiteral("C:\\Pkg\\drivers\\net.inf"))) << "the plain copy is deleted";
    EXPECT_TRUE(exists(QStringLiteral("C:\\Pkg\\drivers\\nv_dispi.inf.bvx")));
    const std::optional<qint64> before = daemon->processId();
    // The late reply arrives and the next command runs in the same process.
    EXPECT_EQ(await(service->runJson(QStringLiteral("'[1]'"))), Json::array({ 1 }));
    EXPECT_EQ(daemon->processId(), before);
    EXPECT_TRUE(leftInTemp().isEmpty());
}

} // namespace
} // namespace brenvik

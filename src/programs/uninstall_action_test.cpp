#include "programs/uninstall_action.h"

#include "base/app_localizations.h"
#include "cleanup/restore_point.h"
#include "programs/installed_programs_notifier.h"
#include "programs/programs_service_test_support.h"
#include "system/probe_errors.h"

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {

void PrintTo(const UninstallOutcome& o, std::ostream* out)
{
    *out << "{success " << o.success << ", launched " << o.launched << ", removed " << o.removed << ", stillRunning "
         << o.stillRunning << ", cancelled " << o.cancelled << ", reboot " << o.rebootRequired << ", \"" << o.message.toStdString()
         << "\"}";
}

namespace {

using namespace std::chrono_literals;
using testing::await;

// The process-wide catalogue for one test, put back afterwards.
class LanguageScope {
public:
    explicit LanguageScope(const char* code)
        : m_saved(currentAppLocalizations().localeName())
    {
        applyLocale(QString::fromLatin1(code));
    }
    ~LanguageScope() { applyLocale(m_saved); }

private:
    QString m_saved;
};

UninstallOutcome outcome(bool success, bool launched, bool removed, bool stillRunning, bool cancelled, bool reboot, const char* message)
{
    return { success, launched, removed, stillRunning, cancelled, reboot, QString::fromUtf8(message) };
}

InstalledProgram program(AppKind kind, const char* id, const char* name)
{
    InstalledProgram p;
    p.id = QString::fromUtf8(id);
    p.name = QString::fromUtf8(name);
    p.kind = kind;
    p.scope = AppScope::machine;
    p.bits = 64;
    p.registryKeyPath = QStringLiteral("HKLM:\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + p.id;
    return p;
}

InstalledProgram storePackage()
{
    InstalledProgram p = program(AppKind::appx, "appx:5319275A.WhatsAppDesktop", "5319275A.WhatsAppDesktop");
    p.packageFullName = QStringLiteral("5319275A.WhatsAppDesktop_2.2350.3.0_x64__8fc1d8de9ce63");
    p.registryKeyPath.clear();
    p.scope = AppScope::currentUser;
    return p;
}

InstalledProgram quietExe()
{
    InstalledProgram p = program(AppKind::exe, "7-Zip", "7-Zip 23.01 (x64)");
    p.uninstallCommand = QStringLiteral("\"C:\\Program Files\\7-Zip\\unins000.exe\"");
    p.quietUninstallCommand = QStringLiteral("\"C:\\Program Files\\7-Zip\\unins000.exe\"\r\n/VERYSILENT\n\n/SUPPRESSMSGBOXES ");
    return p;
}

InstalledProgram plainExe()
{
    InstalledProgram p = program(AppKind::exe, "Audacity", "Audacity 3.4.2");
    p.uninstallCommand = QStringLiteral("\"C:\\Program Files\\Audacity\\unins000.exe\"");
    return p;
}

TEST(UninstallOutcomeOfReply, EveryReplyGivesItsOutcome)
{
    LanguageScope english("en");
    const std::pair<const char*, UninstallOutcome> cases[] = {
        { R"({"ok": true, "exitCode": 3010, "removed": false})",
            outcome(true, false, false, false, false, true, "Removed — a restart is needed to complete it.") },
        { R"({"ok": true, "exitCode": 1641, "removed": true})",
            outcome(true, false, true, false, false, true, "Removed — a restart is needed to complete it.") },
        { R"({"ok": "1", "exitCode": "1605"})",
            outcome(true, false, true, false, false, false, "The program is no longer installed — removed from the list.") },
        { R"({"ok": true, "exitCode": 1602})", outcome(false, false, false, false, true, false, "The removal was cancelled from the program’s window.") },
        { R"({"ok": true, "exitCode": 1603, "removed": false})",
            outcome(false, false, false, false, false, false,
                "The uninstaller failed while running (code 1603). Try running the app as administrator, or close the program if it is running.") },
        { R"({"ok": true, "exitCode": 1603, "removed": true})",
            outcome(true, false, true, false, false, false, "The program was removed (the uninstaller exited with code 1603).") },
        { R"({"ok": false, "errorCode": "launch_failed", "error": "Access is denied."})",
            outcome(false, false, false, false, false, false, "The uninstaller could not be started") },
        { R"({"ok": false, "error": "  ACCESS IS DENIED.  "})",
            outcome(false, false, false, false, false, false,
                "Denied: this removal requires administrator rights — restart the app as administrator from Settings.") },
        { R"({"ok": false})", outcome(false, false, false, false, false, false, "The program could not be removed for an unknown reason") },
        { R"({"ok": false, "removed": true, "exitCode": 0})",
            outcome(false, false, false, false, false, false, "The program could not be removed for an unknown reason") },
        { R"({"ok": true, "launched": true, "stillRunning": true})",
            outcome(true, true, false, false, false, false,
                "The program’s own uninstall window has opened — complete its steps, then press “Rescan” to refresh the list.") },
        { R"({"ok": true, "stillRunning": "true", "exitCode": 0, "removed": true})",
            outcome(false, false, false, true, false, false,
                "The uninstaller is still running after ten minutes. We did not stop it — stopping it midway leaves the program half-removed. "
                "Wait, then rescan.") },
        { R"({"ok": true, "exitCode": null, "removed": true})", outcome(true, false, true, false, false, false, "The program was removed") },
        { R"({"ok": true, "exitCode": 0, "removed": false})",
            outcome(true, false, false, false, false, false,
                "The uninstaller finished, but the program still shows up — the removal may still be in progress. Rescan in a moment to "
                "confirm.") },
        { R"({"ok": true, "exitCode": "740"})",
            outcome(false, false, false, false, false, false,
                "Uninstalling requires administrator rights — restart the app as administrator from Settings and try again (code 740).") },
        { R"([{"ok": true}])", outcome(false, false, false, false, false, false, "Unexpected response from the operating system") },
        { R"(42)", outcome(false, false, false, false, false, false, "Unexpected response from the operating system") },
        { R"("")", outcome(false, false, false, false, false, false, "Unexpected response from the operating system") },
    };
    for (const auto& [reply, expected] : cases) {
        EXPECT_EQ(uninstallOutcomeFromReply(Json::parse(reply)), expected) << reply;
    }
}

TEST(UninstallOutcomeOfReply, OnlyAConfirmedRemovalCounts)
{
    LanguageScope english("en");
    // Exit code 0 with the entry still listed: the program is still there.
    EXPECT_FALSE(uninstallOutcomeFromReply(Json::parse(R"({"ok": true, "exitCode": 0, "removed": false})")).countsAsRemoved());
    EXPECT_TRUE(uninstallOutcomeFromReply(Json::parse(R"({"ok": true, "exitCode": 3010, "removed": true})")).countsAsRemoved());
    EXPECT_FALSE(uninstallOutcomeFromReply(Json::parse(R"({"ok": true, "launched": true})")).countsAsRemoved());
}

TEST(UninstallTexts, ExitCodesAndErrorsAsTabled)
{
    LanguageScope english("en");
    const std::pair<std::int64_t, const char*> codes[] = {
        { 5, "Uninstalling requires administrator rights — restart the app as administrator from Settings and try again (code 5)." },
        { 1730, "Uninstalling requires administrator rights — restart the app as administrator from Settings and try again (code 1730)." },
        { 1601, "The Windows Installer service is not available right now (code 1601)." },
        { 1618, "Windows is running another install or uninstall right now. Wait for it to finish, then try again (code 1618)." },
        { 1620,
            "The original installation package is missing or damaged, so Windows cannot find what it needs to uninstall. Reinstall the "
            "program, then remove it (code 1620)." },
        { -2147024891, "The uninstaller exited with code -2147024891 without removing the program." },
    };
    for (const auto& [code, text] : codes) {
        EXPECT_EQ(uninstallExitCodeText(code), QString::fromUtf8(text)) << code;
    }

    const QString unknown = QStringLiteral("The program could not be removed for an unknown reason");
    const QString notFound = QStringLiteral(
        "The uninstaller file was not found — the program may already be removed, or its installation is damaged. Rescan to confirm.");
    const QString denied
        = QStringLiteral("Denied: this removal requires administrator rights — restart the app as administrator from Settings.");
    const std::tuple<std::optional<QString>, const char*, QString> errors[] = {
        { QStringLiteral("x"), "bad_product_code", QStringLiteral("Invalid MSI product code") },
        { std::nullopt, "bad_package_name", QStringLiteral("Invalid Store package name") },
        { QStringLiteral("access is denied"), "unparsable_command", QStringLiteral("This program's uninstall command could not be interpreted") },
        { QStringLiteral("x"), "LAUNCH_FAILED", unknown },
        { std::nullopt, "", unknown },
        { QStringLiteral("   "), "", unknown },
        { QStringLiteral("The requested operation Requires Elevation."), "", denied },
        { QStringLiteral("System.UnauthorizedAccessException"), "", denied },
        { QStringLiteral("Cannot find path 'C:\\x'"), "", notFound },
        { QStringLiteral("The file DOES NOT EXIST"), "", notFound },
        { QStringLiteral("تم رفض الوصول"), "", unknown },
    };
    for (const auto& [error, id, text] : errors) {
        EXPECT_EQ(uninstallErrorText(error, QString::fromLatin1(id)), text) << id << " " << error.value_or(QString()).toStdString();
    }
}

TEST(UninstallTexts, MessagesFollowTheProcessLanguage)
{
    LanguageScope arabic("ar");
    EXPECT_EQ(uninstallOutcomeFromReply(Json::parse(R"({"ok": true, "exitCode": 0, "removed": true})")).message,
        QStringLiteral("أُزيل البرنامج"));
    EXPECT_EQ(uninstallExitCodeText(42), QStringLiteral("أنهى برنامج إلغاء التثبيت عمله بالرمز 42 دون أن يزيل البرنامج."));
    // One form for every count in the Arabic summary.
    for (const std::int64_t count : { 0, 1, 2, 3, 11, 100 }) {
        EXPECT_EQ(currentAppLocalizations().programCountMessage(count), QString::number(count) + QStringLiteral(" برنامج"));
    }
}

TEST(UninstallParameters, EightOneLineTextsInOrderForEveryKind)
{
    const ScriptParameters quiet = uninstallParameters(quietExe(), true);
    QStringList names;
    for (const auto& [name, value] : quiet) {
        names << name;
    }
    EXPECT_EQ(names,
        (QStringList { "Mode", "Silent", "ProductCode", "UninstallCommand", "QuietUninstallCommand", "PackageFullName", "RegistryKeyPath",
            "TimeoutMs" }));
    EXPECT_EQ(quiet[4].second, QStringLiteral("\"C:\\Program Files\\7-Zip\\unins000.exe\" /VERYSILENT /SUPPRESSMSGBOXES"));
    EXPECT_EQ(quiet[2].second, QString()) << "fields the program lacks pass as empty texts";
    EXPECT_EQ(quiet[7].second, QStringLiteral("600000"));
    EXPECT_EQ(uninstallParameters(storePackage(), false)[0].second, QStringLiteral("appx"));
}

class UninstallServiceTest : public testing::QueryServiceTest<testing::SimulatedHostTest> {
protected:
    void reply(const QByteArray& json) const { writeProfileFile(QStringLiteral("scripts/actions/uninstall_app.replies.json"), json); }

    std::vector<Json> uninstallRuns() const { return scriptRuns(kUninstallScript); }
};

TEST_F(UninstallServiceTest, TheModeTheSilentChoiceAndTheLimitFollowTheProgram)
{
    LanguageScope english("en");
    // Answers after 600 ms: only a run given the long limit sees the reply.
    reply(R"({"delayMs": 600, "json": {"ok": true, "exitCode": 0, "removed": true}})");
    const UninstallLimits limits { 5s, 200ms, 30s };
    struct Case {
        const char* label;
        InstalledProgram program;
        bool silentRequested;
        const char* mode;
        const char* silent;
        bool longLimit;
    };
    const Case cases[] = {
        { "Store package asked silently", storePackage(), true, "appx", "true", false },
        { "exe with a quiet command", quietExe(), true, "exe", "true", true },
        { "exe without one", plainExe(), true, "exe", "false", false },
        { "exe with a quiet command, silent declined", quietExe(), false, "exe", "false", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::size_t before = uninstallRuns().size();
        const UninstallOutcome result = await(uninstallProgram(*m_service, c.program, c.silentRequested, limits));
        EXPECT_EQ(result.removed, c.longLimit);
        EXPECT_EQ(result.stillRunning, !c.longLimit);
        // Let the late reply of a timed-out run arrive before the run is
        // looked for: a loaded machine can reach the short limit before the
        // host has even begun the run.
        await(m_daemon->run(QStringLiteral("'next'"), 10s));
        const std::vector<Json> runs = uninstallRuns();
        ASSERT_EQ(runs.size(), before + 1);
        EXPECT_EQ(runs.back()["parameters"]["Mode"], c.mode);
        EXPECT_EQ(runs.back()["parameters"]["Silent"], c.silent);
        EXPECT_EQ(runs.back()["parameters"]["TimeoutMs"], "600000");
    }
    EXPECT_EQ(uninstallRuns()[1]["parameters"]["QuietUninstallCommand"],
        "\"C:\\Program Files\\7-Zip\\unins000.exe\" /VERYSILENT /SUPPRESSMSGBOXES");
}

TEST_F(UninstallServiceTest, ABlockedProgramRunsNothingAndAFailedRunIsThrown)
{
    LanguageScope english("en");
    InstalledProgram noCommand = program(AppKind::exe, "Ghost", "Ghost");
    EXPECT_EQ(await(uninstallProgram(*m_service, noCommand, true)).message,
        QStringLiteral("This entry provides no uninstall command — remove it from Windows Settings"));
    EXPECT_TRUE(uninstallRuns().empty());

    writeProfileFile(QStringLiteral("scripts/actions/uninstall_app.error"), "Stopped by policy");
    EXPECT_THROW(await(uninstallProgram(*m_service, plainExe(), false)), std::exception);
}

TEST_F(UninstallServiceTest, AtItsLimitTheUninstallIsLeftRunningAndLaterCommandsWaitBehindIt)
{
    LanguageScope english("en");
    PowerShellDaemon::Limits daemonLimits;
    daemonLimits.maxHangGrace = 200ms;
    PowerShellDaemon daemon(host(), daemonLimits);
    SystemQueryService service(daemon, testing::binDir());
    reply(R"({"delayMs": 2500, "json": {"ok": true, "exitCode": 0, "removed": true}})");
    await(daemon.run(QStringLiteral("'ready'")));
    const std::optional<qint64> before = daemon.processId();
    ASSERT_TRUE(before);

    QElapsedTimer clock;
    clock.start();
    const UninstallOutcome result = await(uninstallProgram(service, quietExe(), true, { 400ms, 400ms, 30s }));
    EXPECT_EQ(result,
        outcome(false, false, false, true, false, false,
            "The removal is taking longer than expected and is still running in the background.\nDo not retry now — wait a little, then "
            "press “Rescan” to see whether the program is gone."));
    // Past the limit and the daemon's usual grace, PowerShell is still the same.
    await(testing::sleepFor(1200ms));
    EXPECT_EQ(daemon.processId(), before);
    EXPECT_EQ(await(daemon.run(QStringLiteral("'after'"), 10s)), QStringLiteral("after"));
    EXPECT_GE(clock.elapsed(), 2500) << "the next command ran only after the late reply";
    EXPECT_EQ(daemon.processId(), before);
}

class UninstallNotifierTest : public UninstallServiceTest {
protected:
    void SetUp() override
    {
        UninstallServiceTest::SetUp();
        writeProfileFile(QStringLiteral("scripts/probes/installed_apps_snapshot.json"), R"({"apps": [{"id": "a", "name": "Alpha"}]})");
        m_programs = std::make_unique<InstalledProgramsNotifier>(*m_service);
        m_page = std::make_unique<UninstallPageNotifier>(*m_service, *m_programs);
        // The list's own first read is over before a test counts reads.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !m_programs->state().isLoading(); }, 20000));
    }

    void TearDown() override
    {
        m_page.reset();
        m_programs.reset();
        UninstallServiceTest::TearDown();
    }

    std::size_t listReads() const { return scriptRuns("assets/scripts/probes/installed_apps_snapshot.ps1").size(); }

    std::unique_ptr<InstalledProgramsNotifier> m_programs;
    std::unique_ptr<UninstallPageNotifier> m_page;
};

TEST_F(UninstallNotifierTest, ASecondUninstallIsRefusedAtOnceWhileTheFirstRuns)
{
    LanguageScope english("en");
    reply(R"({"delayMs": 800, "json": {"ok": true, "exitCode": 0, "removed": true}})");
    QCoro::Task<UninstallOutcome> first = m_page->uninstall(quietExe(), true);
    EXPECT_EQ(m_page->state().busyProgramId, QStringLiteral("7-Zip"));
    EXPECT_EQ(m_page->state().busyLabel, QStringLiteral("7-Zip 23.01 (x64)"));

    const UninstallOutcome second = await(m_page->uninstall(plainExe(), true));
    EXPECT_EQ(second, outcome(false, false, false, false, false, false, "An uninstall is already running — wait for it to finish."));
    EXPECT_FALSE(await(m_page->scanForcedLeftovers(plainExe())).has_value());
    EXPECT_EQ(m_page->state().busyProgramId, QStringLiteral("7-Zip")) << "the refusal leaves the first alone";

    const std::size_t readsBefore = listReads();
    EXPECT_EQ(await(std::move(first)).message, QStringLiteral("The program was removed"));
    EXPECT_EQ(uninstallRuns().size(), 1U);
    EXPECT_FALSE(m_page->state().busyProgramId);
    EXPECT_FALSE(m_page->state().busyLabel);
    EXPECT_EQ(listReads(), readsBefore + 1) << "a success refreshes the list quietly";
}

TEST_F(UninstallNotifierTest, TheRestorePointWarningJoinsASuccessAndAFailureKeepsItsOwnMessage)
{
    LanguageScope english("en");
    writeProfileFile(QStringLiteral("scripts/actions/create_restore_point.json"), R"({"created": false, "reason": "protection_off"})");
    m_page->setCreateRestorePoint(true);
    const QString warning
        = QStringLiteral("⚠️ No restore point was created: ") + restorePointReasonText({ RestorePointStatus::protectionOff });

    reply(R"({"cases": [{"when": {"Mode": "exe"}, "json": {"ok": true, "exitCode": 3010, "removed": false}},
                        {"when": {"Mode": "appx"}, "json": {"ok": true, "exitCode": 1603}}]})");
    const UninstallOutcome reboot = await(m_page->uninstall(quietExe(), true));
    EXPECT_TRUE(reboot.rebootRequired);
    EXPECT_EQ(reboot.message, QStringLiteral("Removed — a restart is needed to complete it.\n") + warning);
    const UninstallOutcome failed = await(m_page->uninstall(storePackage(), false));
    EXPECT_EQ(failed.message, uninstallExitCodeText(1603));
    EXPECT_EQ(scriptRuns("assets/scripts/actions/create_restore_point.ps1").size(), 2U);

    m_page->setCreateRestorePoint(false);
    await(m_page->uninstall(quietExe(), true));
    EXPECT_EQ(scriptRuns("assets/scripts/actions/create_restore_point.ps1").size(), 2U) << "no point when the option is off";
}

TEST_F(UninstallNotifierTest, AFailedRunBecomesTheClassifiedHeadlineAndNeverThrows)
{
    LanguageScope english("en");
    writeProfileFile(QStringLiteral("scripts/actions/uninstall_app.error"), "Stopped by policy");
    const std::size_t readsBefore = listReads();
    const UninstallOutcome result = await(m_page->uninstall(plainExe(), false));
    EXPECT_FALSE(result.success);
    EXPECT_TRUE(result.message.startsWith(QStringLiteral("[Uninstall Audacity 3.4.2] "))) << result.message.toStdString();
    EXPECT_FALSE(m_page->state().busyProgramId);
    EXPECT_EQ(listReads(), readsBefore) << "no refresh after a failure";
}

TEST_F(UninstallNotifierTest, AForcedScanSendsTheKeyAndIsBusyMeanwhile)
{
    writeProfileFile(QStringLiteral("scripts/probes/scan_leftovers.json"), R"({"items": [], "guarded": []})");
    InstalledProgram stuck = program(AppKind::exe, "Stuck", "Stuck App");
    stuck.bits = 32;
    stuck.scope = AppScope::currentUser;
    const std::optional<LeftoverScanResult> result = await(m_page->scanForcedLeftovers(stuck));
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->items.empty());
    EXPECT_FALSE(m_page->state().busyProgramId);
    const std::vector<Json> scans = scriptRuns("assets/scripts/probes/scan_leftovers.ps1");
    ASSERT_EQ(scans.size(), 1U);
    const Json& parameters = scans[0]["parameters"];
    EXPECT_EQ(parameters["Scope"], "currentUser");
    EXPECT_EQ(parameters["Bits"], "32");
    EXPECT_EQ(parameters["RegistryKeyPath"], stuck.registryKeyPath.toStdString());
    EXPECT_EQ(parameters["IncludeUninstallKey"], "true");

    writeProfileFile(QStringLiteral("scripts/probes/scan_leftovers.error"), "Access is denied.");
    EXPECT_FALSE(await(m_page->scanForcedLeftovers(stuck)).has_value());
    EXPECT_FALSE(m_page->state().busyProgramId);
}

TEST(LeftoverScanOfAProgram, ParametersInOrderAndTheKeyOnlyWhenForced)
{
    InstalledProgram p = storePackage();
    p.publisher = QStringLiteral("WhatsApp Inc.");
    p.installLocation = QStringLiteral("C:\\Program Files\\WindowsApps\\x");
    p.bits = 0;
    const ScriptParameters plain = leftoverScanParameters(p, false);
    const ScriptParameters expected {
        { QStringLiteral("ProductName"), QStringLiteral("5319275A.WhatsAppDesktop") },
        { QStringLiteral("Publisher"), QStringLiteral("WhatsApp Inc.") },
        { QStringLiteral("InstallLocation"), QStringLiteral("C:\\Program Files\\WindowsApps\\x") },
        { QStringLiteral("Scope"), QStringLiteral("currentUser") },
        { QStringLiteral("Bits"), QStringLiteral("0") },
        { QStringLiteral("DisplayName"), programDisplayName(p) },
    };
    EXPECT_EQ(plain, expected);
    EXPECT_EQ(leftoverScanParameters(p, true).size(), 8);
}

} // namespace

} // namespace brenvik

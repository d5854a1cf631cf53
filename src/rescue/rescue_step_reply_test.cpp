#include "rescue/rescue_step_reply.h"

#include "base/app_localizations.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

Json parse(const char* text)
{
    return Json::parse(text);
}

TEST(RescueErrorText, LooksUpTheExactCode)
{
    const EnglishLocalizations en;
    struct Case {
        const char* reply;
        std::optional<QString> text;
    };
    const Case cases[] = {
        { R"({"error":"wifi_need_admin"})", QStringLiteral("Exporting passwords requires administrator rights") },
        { R"({"error":"no_inf"})", QStringLiteral("No drivers (.inf) in the folder") },
        { R"({"error":" no_inf"})", QStringLiteral("The step failed for an unexpected reason") },
        { R"({"error":"NO_INF"})", QStringLiteral("The step failed for an unexpected reason") },
        { R"({"error":"   "})", std::nullopt },
        { R"({"error":""})", std::nullopt },
        { R"({"error":5})", std::nullopt },
        { R"({"ok":false})", std::nullopt },
        { R"([])", std::nullopt },
        { R"({"error":"pnputil_exit","exitCode":259})", QStringLiteral("pnputil returned exit code 259") },
        { R"({"error":"pnputil_exit","exitCode":"3"})", QStringLiteral("pnputil returned exit code 3") },
        { R"({"error":"pnputil_exit"})", QStringLiteral("pnputil returned exit code ?") },
        { R"({"error":"no_wifi_files"})", QStringLiteral("No network files in the folder") },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rescueErrorText(parse(c.reply), en), c.text) << c.reply;
    }
}

TEST(RescueStepResultParsing, OkOnlyForTheJsonTrueAndCountsTruncated)
{
    const EnglishLocalizations en;
    struct Case {
        const char* reply;
        RescueStepResult result;
    };
    const Case cases[] = {
        { R"({"ok":true,"count":0})", { true, 0, std::nullopt, std::nullopt } },
        { R"({"ok":"true","count":5})", { false, 5, std::nullopt, std::nullopt } },
        { R"({"ok":1,"count":5.9})", { false, 5, std::nullopt, std::nullopt } },
        { R"({"ok":true,"count":"7"})", { true, 0, std::nullopt, std::nullopt } },
        { R"({"ok":false,"error":"wifi_need_admin"})",
            { false, 0, QStringLiteral("Exporting passwords requires administrator rights"), std::nullopt } },
        { R"({"ok":true,"count":2,"warning":"case_collision","missing":["A"]})",
            { true, 2, std::nullopt,
                QStringLiteral("1 network was not exported because the name matches another one that differs only in "
                               "letter case (A) — write its password down manually before formatting.") } },
        { R"("done")", { false, 0, QStringLiteral("Unexpected output from the script"), std::nullopt } },
        { R"(null)", { false, 0, QStringLiteral("Unexpected output from the script"), std::nullopt } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseRescueStepResult(parse(c.reply), en), c.result) << c.reply;
    }
}

TEST(RescueStepWarningText, CollectsTheThreeWarningsInOrder)
{
    const EnglishLocalizations en;
    struct Case {
        const char* reply;
        std::optional<QString> warning;
    };
    const Case cases[] = {
        { R"({"ok":true,"count":3,"warning":"case_collision","missing":["Home","HOME"]})",
            QStringLiteral("2 networks were not exported because the name matches another one that differs only in "
                           "letter case (Home, HOME) — write its password down manually before formatting.") },
        { R"({"ok":true,"count":3,"warning":"case_collision","missing":["Home"]})",
            QStringLiteral("1 network was not exported because the name matches another one that differs only in "
                           "letter case (Home) — write its password down manually before formatting.") },
        { R"({"ok":true,"warning":"case_collision","missing":[]})", std::nullopt },
        { R"({"ok":true,"warning":"case_collision","missing":"Home"})", std::nullopt },
        { R"({"ok":true,"missing":["Home"]})", std::nullopt },
        { R"({"ok":true,"noKey":["Cafe",7]})",
            QStringLiteral("2 secured networks were exported without their passwords (Cafe, 7) — save again as "
                           "administrator or write them down before formatting.") },
        { R"({"ok":true,"count":40,"warning":"drivers_partial","expected":45})",
            QStringLiteral("Exported 40 of 45 driver packages — the package is incomplete (disk full or path too "
                           "long). Free up space or choose a shorter folder and save again.") },
        { R"({"ok":true,"count":45,"warning":"drivers_partial","expected":45})", std::nullopt },
        { R"({"ok":true,"count":40,"warning":"drivers_partial","expected":"45"})", std::nullopt },
        { R"({"ok":true,"count":40,"warning":"drivers_partial"})", std::nullopt },
        { R"({"ok":true,"warning":"case_collision","missing":["A"],"noKey":["B"]})",
            QStringLiteral("1 network was not exported because the name matches another one that differs only in "
                           "letter case (A) — write its password down manually before formatting.\n"
                           "1 secured network was exported without its password (B) — save again as administrator "
                           "or write them down before formatting.") },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rescueStepWarning(parse(c.reply), en), c.warning) << c.reply;
    }
}

TEST(RescueStepWarningText, ArabicJoinsNamesWithTheArabicComma)
{
    const ArabicLocalizations ar;
    const std::optional<QString> warning
        = rescueStepWarning(parse(R"({"warning":"case_collision","missing":["البيت","Home"]})"), ar);
    ASSERT_TRUE(warning.has_value());
    EXPECT_TRUE(warning->contains(QStringLiteral("البيت، Home"))) << warning->toStdString();
    EXPECT_TRUE(warning->startsWith(ar.networksNotExportedMessage(2))) << warning->toStdString();
}

} // namespace
} // namespace brenvik

#include "rescue/restore_messages.h"

#include "base/app_localizations.h"
#include "rescue/restore_test_support.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using testing::kArabic;
using testing::kEnglish;

DisplayDriverRestoreResult withError(const char* error)
{
    DisplayDriverRestoreResult result;
    result.packageFolder = QStringLiteral("E:\\Pkg");
    result.error = QString::fromLatin1(error);
    return result;
}

TEST(DisplayRestoreResultText, EveryOutcomeHasItsTextAndColour)
{
    DisplayDriverRestoreResult installedWithReboot;
    installedWithReboot.total = 2;
    installedWithReboot.installed = 2;
    installedWithReboot.rebootRequired = true;
    DisplayDriverRestoreResult failedOnly;
    failedOnly.total = 2;
    failedOnly.failedExitCodes = { 1, 5 };
    DisplayDriverRestoreResult mixed;
    mixed.total = 4;
    mixed.installed = 1;
    mixed.alreadyPresent = 2;
    mixed.failedExitCodes = { -1 };
    DisplayDriverRestoreResult needAdmin;
    needAdmin.total = 1;
    needAdmin.needAdmin = true;
    DisplayDriverRestoreResult nothing;
    nothing.total = 1;

    const struct Case {
        const char* name;
        DisplayDriverRestoreResult result;
        QString text;
        bool succeeded;
    } cases[] = {
        { "installed with a reboot", installedWithReboot,
            QStringLiteral("Graphics driver installed (2 of 2). Restart the computer to finish the installation."), true },
        { "only failures", failedOnly, QStringLiteral("2 failed (pnputil code: 1, 5)."), false },
        { "every piece", mixed,
            QStringLiteral("Graphics driver installed (1 of 4). 2 not applied: no matching card, or the card already uses a newer "
                           "driver. 1 failed (pnputil code: -1)."),
            false },
        { "administrator rights", needAdmin, QStringLiteral("Installing the graphics driver requires administrator rights."), false },
        { "no pieces", nothing, QStringLiteral("No graphics driver was found to install."), true },
        { "app still running", withError("app_still_running"),
            QStringLiteral("The app did not close in time, so the graphics driver was not installed — try again."), false },
        { "launch failed", withError("launch_failed"),
            QStringLiteral("Could not start the graphics driver installation — the app did not close and nothing changed."), false },
        { "no report", withError("no_report"),
            QStringLiteral("No report arrived from the graphics driver installation — check in Device Manager that the graphics "
                           "card is using its driver."),
            false },
        { "unreadable", withError("unreadable"),
            QStringLiteral("The graphics driver installation report is damaged — check in Device Manager that the graphics card "
                           "is using its driver."),
            false },
        { "no INF files", withError("no_infs"), QStringLiteral("No graphics driver was found to install."), false },
        { "incomplete", withError("incomplete"),
            QStringLiteral("The graphics driver installation stopped before finishing — check Device Manager and try again."), false },
        { "the script's own code", withError("pnputil_missing"),
            QStringLiteral("The graphics driver installation stopped before finishing — check Device Manager and try again."), false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(displayRestoreResultText(c.result, &kEnglish), c.text) << c.name;
        EXPECT_EQ(displayRestoreSucceeded(c.result), c.succeeded) << c.name;
    }
    EXPECT_EQ(displayRestoreResultText(installedWithReboot, &kArabic),
        QStringLiteral("ثُبّت تعريف كرت الشاشة (2 من 2). أعد تشغيل الحاسوب لإكمال التثبيت."));
}

TEST(RestoreMessages, WifiAndDriverOutcomes)
{
    const struct WifiCase {
        WifiRestoreResult result;
        RestoreMessage message;
    } wifi[] = {
        { { 3, 2, 0, 5, std::nullopt }, { QStringLiteral("5 networks ready · 3 added · 2 already present"), true } },
        { { 0, 0, 1, 1, std::nullopt }, { QStringLiteral("1 network ready · 1 failed"), true } },
        { { 0, 0, 0, 0, std::nullopt }, { QStringLiteral("0 networks ready"), true } },
        { { 3, 0, 0, 3, QStringLiteral("No Wi-Fi profiles in the package") },
            { QStringLiteral("No Wi-Fi profiles in the package"), false } },
    };
    for (const WifiCase& c : wifi) {
        EXPECT_EQ(wifiRestoreMessage(c.result, &kEnglish), c.message) << c.message.text.toStdString();
    }

    const struct DriverCase {
        DriverRestoreOutcome outcome;
        RestoreMessage message;
    } drivers[] = {
        { { 2, std::nullopt, 0, true },
            { QStringLiteral("The package has no drivers other than the graphics driver — install it from the final step below."),
                true } },
        { { 1, std::nullopt, 12, true }, { QStringLiteral("Driver installation complete (12 inf packages)"), true } },
        { { 0, std::nullopt, 0, true }, { QStringLiteral("Driver installation complete (0 inf packages)"), true } },
        { { 0, QStringLiteral("Needs administrator rights"), 0, false }, { QStringLiteral("Needs administrator rights"), false } },
        { { 3, std::nullopt, 0, false }, { QStringLiteral("Installation failed"), false } },
    };
    for (const DriverCase& c : drivers) {
        EXPECT_EQ(driverRestoreMessage(c.outcome, &kEnglish), c.message) << c.message.text.toStdString();
    }
}

} // namespace
} // namespace brenvik

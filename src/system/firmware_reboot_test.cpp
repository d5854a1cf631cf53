#include "system/firmware_reboot.h"

#include "system/probe_errors.h"
#include "system/system_test_support.h"

#include <gtest/gtest.h>

namespace brenvik {

void PrintTo(const RebootError& error, std::ostream* out)
{
    *out << toString(error.kind).toStdString() << " message=" << error.message.value_or(QStringLiteral("-")).toStdString()
         << " detail=" << error.detail.value_or(QStringLiteral("-")).toStdString();
}

namespace {

using testing::await;

RebootError error(RebootErrorKind kind, std::optional<QString> detail = std::nullopt)
{
    RebootError e;
    e.kind = kind;
    e.detail = std::move(detail);
    return e;
}

RebootError systemMessage(const QString& text)
{
    RebootError e = error(RebootErrorKind::systemMessage, text);
    e.message = text;
    return e;
}

TEST(RebootClassification, ExitCodesOfTheRestartTool)
{
    const std::pair<std::int64_t, RebootErrorKind> cases[] = {
        { 1, RebootErrorKind::unsupported },
        { 50, RebootErrorKind::unsupported },
        { 5, RebootErrorKind::needsAdmin },
        { 3, RebootErrorKind::failed },
        { 1190, RebootErrorKind::failed },
        { -1, RebootErrorKind::failed },
    };
    for (const auto& [code, kind] : cases) {
        EXPECT_EQ(classifyRebootExitCode(code), error(kind, QStringLiteral("exit ") + QString::number(code))) << code;
    }
}

TEST(RebootClassification, ErrorTexts)
{
    const std::pair<QString, RebootError> cases[] = {
        { QString(), error(RebootErrorKind::unspecified) },
        { QStringLiteral(" \r\n\t "), error(RebootErrorKind::unspecified) },
        { QStringLiteral("  تم رفض الوصول.  "), systemMessage(QStringLiteral("تم رفض الوصول.")) },
        { QStringLiteral("12345 !"), systemMessage(QStringLiteral("12345 !")) },
        { QStringLiteral("A required privilege is not held by the client. (1314)"),
            error(RebootErrorKind::needsAdmin, QStringLiteral("A required privilege is not held by the client. (1314)")) },
        { QStringLiteral(" Access is denied.(5) "), error(RebootErrorKind::needsAdmin, QStringLiteral("Access is denied.(5)")) },
        { QStringLiteral("The requested operation requires ELEVATION."),
            error(RebootErrorKind::needsAdmin, QStringLiteral("The requested operation requires ELEVATION.")) },
        { QStringLiteral("The request is not supported."),
            error(RebootErrorKind::unsupported, QStringLiteral("The request is not supported.")) },
        { QStringLiteral("Incorrect function: Invalid Function"),
            error(RebootErrorKind::unsupported, QStringLiteral("Incorrect function: Invalid Function")) },
        { QStringLiteral("Not implemented"), error(RebootErrorKind::unsupported, QStringLiteral("Not implemented")) },
        { QStringLiteral("Der Zugriff wurde verweigert."),
            error(RebootErrorKind::failed, QStringLiteral("Der Zugriff wurde verweigert.")) },
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(classifyRebootError(text), expected) << text.toStdString();
    }
    EXPECT_TRUE(hasLatinLetter(QStringLiteral("خطأ x")));
    EXPECT_FALSE(hasLatinLetter(QStringLiteral("Ω é 5 ٣")));
}

class RebootToFirmwareTest : public testing::SimulatedHostTest { };

TEST_F(RebootToFirmwareTest, TheScriptsReplyDecides)
{
    PowerShellDaemon daemon(host());
    SystemQueryService service(daemon, testing::binDir());
    const std::pair<QByteArray, std::optional<RebootError>> cases[] = {
        { R"({"ok": true})", std::nullopt },
        { R"({"ok": 1, "exitCode": 5})", std::nullopt },
        { R"j({"ok": false, "exitCode": 5, "error": "Access is denied. (5)"})j", error(RebootErrorKind::needsAdmin, QStringLiteral("exit 5")) },
        { R"({"ok": false, "exitCode": 50, "error": ""})", error(RebootErrorKind::unsupported, QStringLiteral("exit 50")) },
        { R"({"ok": false, "exitCode": 3})", error(RebootErrorKind::failed, QStringLiteral("exit 3")) },
        { R"({"ok": false, "exitCode": "5", "error": ""})", error(RebootErrorKind::unspecified) },
        { R"({"ok": false, "error": ""})", error(RebootErrorKind::unspecified) },
        { R"({"ok": false})", error(RebootErrorKind::unspecified) },
        { R"({"ok": false, "error": "تم رفض الوصول."})", systemMessage(QStringLiteral("تم رفض الوصول.")) },
        { R"({"ok": false, "error": "A required privilege is not held by the client."})",
            error(RebootErrorKind::needsAdmin, "A required privilege is not held by the client.") },
        { R"({"ok": false, "error": "The request is not supported."})",
            error(RebootErrorKind::unsupported, "The request is not supported.") },
        { R"([{"ok": true}])", error(RebootErrorKind::unexpectedResponse) },
        { R"("ok")", error(RebootErrorKind::unexpectedResponse) },
    };
    for (const auto& [reply, expected] : cases) {
        SCOPED_TRACE(reply.toStdString());
        writeProfileFile(QStringLiteral("scripts/actions/reboot_to_firmware.json"), reply);
        EXPECT_EQ(await(rebootToFirmware(service)), expected);
    }
}

TEST_F(RebootToFirmwareTest, AFailedRunIsAProbeFailureAndNeverThrows)
{
    PowerShellDaemon daemon(host());
    SystemQueryService service(daemon, testing::binDir());
    writeProfileFile(QStringLiteral("scripts/actions/reboot_to_firmware.error"), "Stopped by policy");
    const std::optional<RebootError> refused = await(rebootToFirmware(service));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->kind, RebootErrorKind::probeFailed);
    EXPECT_EQ(refused->detail, std::nullopt);
    EXPECT_THROW(std::rethrow_exception(refused->error), PowerShellException);

    SystemQueryService withoutAssets(daemon, tempFolder());
    const std::optional<RebootError> missing = await(rebootToFirmware(withoutAssets));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->kind, RebootErrorKind::probeFailed);
    EXPECT_THROW(std::rethrow_exception(missing->error), PathNotFoundError);
}

TEST_F(RebootToFirmwareTest, TheShippedMachinesAnswer)
{
    const std::pair<const char*, std::optional<RebootError>> machines[] = {
        { "healthy-laptop", error(RebootErrorKind::needsAdmin, QStringLiteral("exit 5")) },
        { "worn-laptop",
            error(RebootErrorKind::needsAdmin, QStringLiteral("A required privilege is not held by the client.")) },
        { "desktop-no-battery", std::nullopt },
        { "dual-battery-laptop", error(RebootErrorKind::unsupported, QStringLiteral("exit 50")) },
    };
    for (const auto& [machine, expected] : machines) {
        SCOPED_TRACE(machine);
        qputenv("BRENVIK_SIM_MACHINE", machine);
        PowerShellDaemon daemon(host());
        SystemQueryService service(daemon, testing::binDir());
        EXPECT_EQ(await(rebootToFirmware(service)), expected);
    }
}

TEST(RebootErrorMessages, InBothLanguages)
{
    const EnglishLocalizations en;
    const ArabicLocalizations ar;
    struct Case {
        RebootError error;
        QString english;
        QString arabic;
    };
    RebootError timedOut = error(RebootErrorKind::probeFailed);
    timedOut.error = std::make_exception_ptr(ProbeTimeoutException("PowerShell command c3 timed out"));
    const Case cases[] = {
        { error(RebootErrorKind::unexpectedResponse), QStringLiteral("Could not schedule the restart: Unexpected response"),
            QStringLiteral("تعذّرت جدولة إعادة التشغيل: استجابة غير متوقعة") },
        { error(RebootErrorKind::failed, "exit 3"), QStringLiteral("Could not schedule the restart"),
            QStringLiteral("تعذّرت جدولة إعادة التشغيل") },
        { error(RebootErrorKind::needsAdmin, "exit 5"),
            QStringLiteral("Restarting into firmware settings requires administrator rights — relaunch the app as "
                           "administrator from Settings and try again"),
            QStringLiteral("إعادة التشغيل إلى الإعدادات تحتاج صلاحيات مسؤول — أعد تشغيل التطبيق كمسؤول من شاشة الإعدادات ثم "
                           "أعد المحاولة") },
        { error(RebootErrorKind::unsupported, "exit 50"),
            QStringLiteral("This machine does not support booting into firmware settings (UEFI required)"),
            QStringLiteral("جهازك لا يدعم الإقلاع إلى إعدادات الثابتة (يتطلب UEFI)") },
        { error(RebootErrorKind::unspecified),
            QStringLiteral(
                "Could not schedule the restart — check administrator rights and UEFI support, then try again"),
            QStringLiteral("تعذّرت جدولة إعادة التشغيل — تحقق من صلاحيات المسؤول ودعم UEFI ثم أعد المحاولة") },
        { systemMessage(QStringLiteral("تم رفض الوصول.")), QStringLiteral("Could not schedule the restart: تم رفض الوصول."),
            QStringLiteral("تعذّرت جدولة إعادة التشغيل: تم رفض الوصول.") },
        { error(RebootErrorKind::systemMessage), QStringLiteral("Could not schedule the restart: "),
            QStringLiteral("تعذّرت جدولة إعادة التشغيل: ") },
        { timedOut,
            QStringLiteral("Could not schedule the restart: The operation took longer than expected — The machine may be "
                           "busy — try again shortly."),
            QStringLiteral("تعذّرت جدولة إعادة التشغيل: استغرقت العملية وقتاً أطول من المتوقع — قد يكون الجهاز مشغولاً — "
                           "أعد المحاولة بعد قليل.") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toString(c.error.kind).toStdString());
        EXPECT_EQ(rebootErrorMessage(c.error, en), c.english);
        EXPECT_EQ(rebootErrorMessage(c.error, ar), c.arabic);
    }
}

TEST(FirmwareFallback, OnlyExactlyUefiJumpsAutomatically)
{
    const EnglishLocalizations en;
    const QString legacy = QStringLiteral(
        "This machine uses legacy BIOS firmware — its settings cannot be opened automatically. Restart the machine and "
        "press Del or F2 right at boot until the BIOS settings appear.");
    const QString unconfirmed = QStringLiteral(
        "The firmware type of this machine could not be confirmed — the automatic jump may not work. Restart the "
        "machine and press Del or F2 right at boot if the settings do not appear.");
    EXPECT_TRUE(isUefiFirmware(QStringLiteral("UEFI")));
    for (const QString& type : { QStringLiteral("uefi"), QStringLiteral(" UEFI"), QString(), QStringLiteral("BIOS ") }) {
        EXPECT_FALSE(isUefiFirmware(type)) << type.toStdString();
        EXPECT_EQ(firmwareFallbackText(type, en), unconfirmed) << type.toStdString();
    }
    EXPECT_EQ(firmwareFallbackText(QStringLiteral("BIOS"), en), legacy);
    EXPECT_EQ(firmwareFallbackText(QStringLiteral("BIOS"), ArabicLocalizations()),
        QStringLiteral("هذا الجهاز يستخدم ثابتة BIOS تقليدية — لا يمكن الدخول إلى الإعدادات تلقائياً. أعد تشغيل الجهاز واضغط "
                       "Del أو F2 فوراً عند الإقلاع حتى تظهر إعدادات البايوس."));
    EXPECT_EQ(toString(RebootErrorKind::needsAdmin), QStringLiteral("RebootErrorKind.needsAdmin"));
}

} // namespace
} // namespace brenvik

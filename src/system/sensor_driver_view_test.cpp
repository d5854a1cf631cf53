#include "system/sensor_driver_view.h"

#include <gtest/gtest.h>

namespace brenvik {

void PrintTo(const SensorDriverCardView& view, std::ostream* out)
{
    *out << "kind=" << static_cast<int>(view.kind) << " accent=" << std::hex << view.accent << std::dec
         << " title=" << view.title.toStdString() << " body=" << view.body.toStdString()
         << " action=" << static_cast<int>(view.action) << " label=" << view.actionLabel.toStdString()
         << " busy=" << view.actionBusy << " enabled=" << view.actionEnabled;
}

namespace {

const QString kByBrenvik = QStringLiteral(
    "The temperature driver (PawnIO) was installed on this machine by Brenvik. Remove it before handing the machine back "
    "to its owner.");
const QString kOfferBody = QStringLiteral(
    "Windows does not provide the real processor temperature on this machine. The PawnIO driver reads it from the "
    "processor itself — a signed, open-source driver used by tools such as LibreHardwareMonitor and FanControl — so the "
    "automatic stop at 97° works with it, and the fan speed can be read on Dell machines that support it.");

SensorDriverState stateOf(std::optional<PawnIoStatus> status, SiliconTempStatus silicon = SiliconTempStatus::ok,
    bool elevated = true, CpuTempDriverBusy busy = CpuTempDriverBusy::none, bool setupPresent = true)
{
    return SensorDriverState { true, setupPresent, elevated, status, silicon, busy };
}

SensorDriverCardView card(SensorCardKind kind, QRgb accent, QString title, QString body, SensorCardAction action,
    QString label = {}, bool busy = false, bool enabled = false)
{
    return SensorDriverCardView { kind, accent, std::move(title), std::move(body), action, std::move(label), busy, enabled };
}

TEST(SensorDriverCardView, EveryStateShowsItsCard)
{
    const EnglishLocalizations en;
    const PawnIoStatus ours { true, true };
    const PawnIoStatus theirs { true, false };
    const PawnIoStatus absent { false, false };
    const auto warning = [](QString body, QString label, bool busy, bool enabled) {
        return card(SensorCardKind::installedByBrenvik, 0xFFF59E0B, {}, std::move(body), SensorCardAction::removeDriver,
            std::move(label), busy, enabled);
    };
    const QString remove = QStringLiteral("Remove driver");
    struct Case {
        const char* name;
        SensorDriverState state;
        bool temperatureMissing;
        std::optional<SensorDriverCardView> expected;
    };
    SensorDriverState unsupported = stateOf(ours);
    unsupported.cpuSupported = false;
    const Case cases[] = {
        { "processor without sensors", unsupported, true, std::nullopt },
        { "status not read yet", stateOf(std::nullopt), true, std::nullopt },
        { "ours, reading", stateOf(ours), false, warning(kByBrenvik, remove, false, true) },
        { "ours, not elevated", stateOf(ours, SiliconTempStatus::ok, false), false, warning(kByBrenvik, remove, false, false) },
        { "ours, removing", stateOf(ours, SiliconTempStatus::ok, true, CpuTempDriverBusy::removing), false,
            warning(kByBrenvik, QStringLiteral("Removing the driver…"), true, false) },
        { "ours, while installing", stateOf(ours, SiliconTempStatus::ok, true, CpuTempDriverBusy::installing), false,
            warning(kByBrenvik, remove, false, false) },
        { "ours, not running", stateOf(ours, SiliconTempStatus::driverMissing), true,
            warning(kByBrenvik
                    + QStringLiteral("\nThe driver is installed but reading failed: the driver is not running — a restart "
                                     "may be needed."),
                remove, false, true) },
        { "theirs, reading", stateOf(theirs), true, std::nullopt },
        { "theirs, access denied, not elevated", stateOf(theirs, SiliconTempStatus::accessDenied, false), true,
            card(SensorCardKind::notReading, 0xFF64748B, {},
                QStringLiteral("The driver is installed but reading failed: Brenvik must run as administrator."),
                SensorCardAction::restartAsAdmin) },
        { "theirs, module rejected, elevated", stateOf(theirs, SiliconTempStatus::moduleRejected), false,
            card(SensorCardKind::notReading, 0xFF64748B, {},
                QStringLiteral("The driver is installed but reading failed: the driver rejected the reading module."),
                SensorCardAction::none) },
        { "absent, temperature found", stateOf(absent), false, std::nullopt },
        { "absent, setup program missing", stateOf(absent, SiliconTempStatus::driverMissing, true, CpuTempDriverBusy::none, false),
            true, std::nullopt },
        { "absent, not elevated", stateOf(absent, SiliconTempStatus::driverMissing, false), true,
            card(SensorCardKind::offerInstall, 0xFF2563EB, QStringLiteral("Read the temperature from the processor itself"),
                kOfferBody + QStringLiteral("\nInstalling and reading the driver requires running Brenvik as administrator."),
                SensorCardAction::restartAsAdmin) },
        { "absent, elevated", stateOf(absent, SiliconTempStatus::driverMissing), true,
            card(SensorCardKind::offerInstall, 0xFF2563EB, QStringLiteral("Read the temperature from the processor itself"),
                kOfferBody, SensorCardAction::installDriver, QStringLiteral("Install temperature driver"), false, true) },
        { "absent, installing", stateOf(absent, SiliconTempStatus::ok, true, CpuTempDriverBusy::installing), true,
            card(SensorCardKind::offerInstall, 0xFF2563EB, QStringLiteral("Read the temperature from the processor itself"),
                kOfferBody, SensorCardAction::installDriver, QStringLiteral("Installing the driver…"), true, false) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sensorDriverCardView(c.state, c.temperatureMissing, en), c.expected);
    }
}

TEST(SensorDriverCardView, ArabicTexts)
{
    const ArabicLocalizations ar;
    const std::optional<SensorDriverCardView> grey
        = sensorDriverCardView(stateOf(PawnIoStatus { true, false }, SiliconTempStatus::accessDenied, false), true, ar);
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->body, QStringLiteral("المُشغّل مثبت لكن القراءة لم تنجح: يتطلب تشغيل Brenvik كمسؤول."));
    const std::optional<SensorDriverCardView> offer = sensorDriverCardView(
        stateOf(PawnIoStatus { false, false }, SiliconTempStatus::ok, true, CpuTempDriverBusy::installing), true, ar);
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->title, QStringLiteral("قراءة الحرارة من المعالج مباشرة"));
    EXPECT_EQ(offer->actionLabel, QStringLiteral("جارٍ تثبيت المُشغّل…"));
}

TEST(SensorDriverCardView, ReasonsForEveryStatus)
{
    const EnglishLocalizations en;
    const std::pair<SiliconTempStatus, QString> cases[] = {
        { SiliconTempStatus::accessDenied, QStringLiteral("Brenvik must run as administrator") },
        { SiliconTempStatus::moduleRejected, QStringLiteral("the driver rejected the reading module") },
        { SiliconTempStatus::moduleMissing, QStringLiteral("the reading module is missing from the program folder") },
        { SiliconTempStatus::driverMissing, QStringLiteral("the driver is not running — a restart may be needed") },
        { SiliconTempStatus::nativeMissing, QStringLiteral("Brenvik's native library is unavailable") },
        { SiliconTempStatus::ok, QStringLiteral("the processor returned no valid reading") },
        { SiliconTempStatus::readFailed, QStringLiteral("the processor returned no valid reading") },
        { SiliconTempStatus::unsupportedCpu, QStringLiteral("the processor returned no valid reading") },
    };
    for (const auto& [status, reason] : cases) {
        EXPECT_EQ(siliconStatusReason(status, en), reason) << toString(status).toStdString();
    }
}

TEST(SensorDriverCardView, ResultTexts)
{
    const EnglishLocalizations en;
    PawnIoActionResult ok;
    ok.ok = true;
    PawnIoActionResult already = ok;
    already.alreadyInstalled = true;
    already.rebootRequired = true;
    PawnIoActionResult restart = ok;
    restart.rebootRequired = true;
    struct Case {
        PawnIoActionResult result;
        bool install;
        QString text;
    };
    const Case cases[] = {
        { ok, false, QStringLiteral("Driver removed.") },
        { restart, false, QStringLiteral("Driver removed.") },
        { already, true,
            QStringLiteral("The driver was already installed on this machine by another program — it will be used, and "
                           "Brenvik will not remove it.") },
        { restart, true, QStringLiteral("Driver installed — restart the machine to activate it.") },
        { ok, true, QStringLiteral("Driver installed.") },
        { PawnIoActionResult::failure(PawnIoActionError::setupMissing), true,
            QStringLiteral("The driver installer is missing from the program folder.") },
        { PawnIoActionResult::failure(PawnIoActionError::badSignature), true,
            QStringLiteral("The driver installer is not signed by its publisher — it was not run.") },
        { PawnIoActionResult::failure(PawnIoActionError::stillRunning), false,
            QStringLiteral("The installer did not finish in time — check again shortly.") },
        { PawnIoActionResult::failure(PawnIoActionError::notInstalledByBrenvik), false,
            QStringLiteral("This driver was not installed by Brenvik — it will not be removed.") },
        { PawnIoActionResult::failure(PawnIoActionError::badUninstaller), false,
            QStringLiteral("The driver uninstaller path is unexpected — it was not run.") },
        { PawnIoActionResult::failure(PawnIoActionError::failed), true, QStringLiteral("The operation failed.") },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pawnIoActionResultText(c.result, c.install, en), c.text);
    }
    EXPECT_EQ(pawnIoActionResultText(restart, true, ArabicLocalizations()), QStringLiteral("ثُبّت المُشغّل — أعد تشغيل الجهاز لتفعيله."));
}

} // namespace
} // namespace brenvik

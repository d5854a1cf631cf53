#include "system/sensor_driver_view.h"

namespace brenvik {

namespace {

constexpr QRgb kAmber = 0xFFF59E0B;
constexpr QRgb kSlate = 0xFF64748B;
constexpr QRgb kBlue = 0xFF2563EB;

// A sentence of its own below the card's first one, so it ends as one too.
QString readingFailedLine(SiliconTempStatus status, const AppLocalizations& l)
{
    return l.sensorDriverReadingFailedPrefix() + siliconStatusReason(status, l) + QLatin1Char('.');
}

} // namespace

QString siliconStatusReason(SiliconTempStatus status, const AppLocalizations& l)
{
    switch (status) {
    case SiliconTempStatus::accessDenied:
        return l.siliconReasonAccessDenied();
    case SiliconTempStatus::moduleRejected:
        return l.siliconReasonModuleRejected();
    case SiliconTempStatus::moduleMissing:
        return l.siliconReasonModuleMissing();
    case SiliconTempStatus::driverMissing:
        return l.siliconReasonDriverMissing();
    case SiliconTempStatus::nativeMissing:
        return l.siliconReasonNativeMissing();
    case SiliconTempStatus::ok:
    case SiliconTempStatus::readFailed:
    case SiliconTempStatus::unsupportedCpu:
        break;
    }
    return l.siliconReasonNoValidReading();
}

std::optional<SensorDriverCardView> sensorDriverCardView(
    const SensorDriverState& state, bool temperatureMissing, const AppLocalizations& l)
{
    if (!state.cpuSupported || !state.status) {
        return std::nullopt;
    }
    const bool idle = state.busy == CpuTempDriverBusy::none;
    const bool reading = state.siliconStatus == SiliconTempStatus::ok;
    SensorDriverCardView view;

    if (state.status->installedByBrenvik) {
        view.kind = SensorCardKind::installedByBrenvik;
        view.accent = kAmber;
        view.body = l.sensorDriverInstalledByBrenvik();
        if (!state.status->installed || !reading) {
            view.body += QLatin1Char('\n') + readingFailedLine(state.siliconStatus, l);
        }
        view.action = SensorCardAction::removeDriver;
        view.actionBusy = state.busy == CpuTempDriverBusy::removing;
        view.actionLabel = view.actionBusy ? l.sensorDriverRemoving() : l.sensorDriverRemove();
        view.actionEnabled = idle && state.elevated;
        return view;
    }

    if (state.status->installed) {
        if (reading) {
            return std::nullopt;
        }
        view.kind = SensorCardKind::notReading;
        view.accent = kSlate;
        view.body = readingFailedLine(state.siliconStatus, l);
        view.action = state.elevated ? SensorCardAction::none : SensorCardAction::restartAsAdmin;
        return view;
    }

    if (!temperatureMissing || !state.setupPresent) {
        return std::nullopt;
    }
    view.kind = SensorCardKind::offerInstall;
    view.accent = kBlue;
    view.title = l.sensorDriverOfferTitle();
    view.body = l.sensorDriverOfferBody();
    if (state.elevated) {
        view.action = SensorCardAction::installDriver;
        view.actionBusy = state.busy == CpuTempDriverBusy::installing;
        view.actionLabel = view.actionBusy ? l.sensorDriverInstalling() : l.sensorDriverInstall();
        view.actionEnabled = idle;
    } else {
        view.body += QLatin1Char('\n') + l.sensorDriverNeedsAdmin();
        view.action = SensorCardAction::restartAsAdmin;
    }
    return view;
}

QString pawnIoActionResultText(const PawnIoActionResult& result, bool install, const AppLocalizations& l)
{
    if (result.ok) {
        if (!install) {
            return l.sensorDriverRemoved();
        }
        if (result.alreadyInstalled) {
            return l.sensorDriverAlreadyInstalled();
        }
        return result.rebootRequired ? l.sensorDriverInstalledRestart() : l.sensorDriverInstalled();
    }
    switch (result.error.value_or(PawnIoActionError::failed)) {
    case PawnIoActionError::setupMissing:
        return l.sensorDriverSetupMissing();
    case PawnIoActionError::badSignature:
        return l.sensorDriverBadSignature();
    case PawnIoActionError::stillRunning:
        return l.sensorDriverStillRunning();
    case PawnIoActionError::notInstalledByBrenvik:
        return l.sensorDriverNotInstalledByBrenvik();
    case PawnIoActionError::badUninstaller:
        return l.sensorDriverBadUninstaller();
    case PawnIoActionError::failed:
        break;
    }
    return l.sensorDriverActionFailed();
}

} // namespace brenvik

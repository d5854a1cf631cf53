#include "rescue/restore_messages.h"

#include "base/app_localizations.h"

#include <QStringList>

namespace brenvik {

namespace {

const AppLocalizations& catalogueOr(const AppLocalizations* catalogue)
{
    return catalogue != nullptr ? *catalogue : currentAppLocalizations();
}

QString reportText(const DisplayDriverRestoreResult& result, const AppLocalizations& l)
{
    QStringList pieces;
    if (result.installed > 0) {
        pieces << l.displayRestoreInstalled().arg(result.installed).arg(result.total);
    }
    if (result.rebootRequired) {
        pieces << l.displayRestoreRestart();
    }
    if (result.alreadyPresent > 0) {
        pieces << l.displayRestoreNotApplied().arg(result.alreadyPresent);
    }
    if (!result.failedExitCodes.isEmpty()) {
        QStringList codes;
        for (const int code : result.failedExitCodes) {
            codes << QString::number(code);
        }
        pieces << l.displayRestoreFailedCodes().arg(result.failedExitCodes.size()).arg(codes.join(QStringLiteral(", ")));
    }
    return pieces.isEmpty() ? l.displayRestoreNothingFound() : pieces.join(QLatin1Char(' '));
}

} // namespace

RestoreMessage wifiRestoreMessage(const WifiRestoreResult& result, const AppLocalizations* catalogue)
{
    if (result.error) {
        return { *result.error, false };
    }
    const AppLocalizations& l = catalogueOr(catalogue);
    QString text = result.verified == 1 ? l.restoreOneNetworkReady() : l.restoreNetworksReady().arg(result.verified);
    if (result.added > 0) {
        text += l.restoreNetworksAdded().arg(result.added);
    }
    if (result.skipped > 0) {
        text += l.restoreNetworksSkipped().arg(result.skipped);
    }
    if (result.failed > 0) {
        text += l.restoreNetworksFailed().arg(result.failed);
    }
    return { text, true };
}

RestoreMessage driverRestoreMessage(const DriverRestoreOutcome& outcome, const AppLocalizations* catalogue)
{
    const AppLocalizations& l = catalogueOr(catalogue);
    if (!outcome.ok) {
        return { outcome.error.value_or(l.restoreDriversFailed()), false };
    }
    if (outcome.infCount == 0 && outcome.displayRemaining > 0) {
        return { l.restoreOnlyGraphicsDrivers(), true };
    }
    return { l.restoreDriversComplete().arg(outcome.infCount), true };
}

bool displayRestoreSucceeded(const DisplayDriverRestoreResult& result)
{
    return !result.error && !result.needAdmin && result.failedExitCodes.isEmpty();
}

QString displayRestoreResultText(const DisplayDriverRestoreResult& result, const AppLocalizations* catalogue)
{
    const AppLocalizations& l = catalogueOr(catalogue);
    if (!result.error) {
        return result.needAdmin ? l.displayRestoreNeedAdmin() : reportText(result, l);
    }
    const QString& error = *result.error;
    if (error == QLatin1String("app_still_running")) {
        return l.displayRestoreAppStillRunning();
    }
    if (error == QLatin1String("launch_failed")) {
        return l.displayRestoreLaunchFailed();
    }
    if (error == QLatin1String("no_report")) {
        return l.displayRestoreNoReport();
    }
    if (error == QLatin1String("unreadable")) {
        return l.displayRestoreUnreadable();
    }
    if (error == QLatin1String("no_infs")) {
        return l.displayRestoreNothingFound();
    }
    return l.displayRestoreStopped();
}

} // namespace brenvik

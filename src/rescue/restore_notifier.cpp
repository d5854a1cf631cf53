#include "rescue/restore_notifier.h"

#include "system/enum_names.h"
#include "system/failure.h"

#include <QTimer>

#include <array>
#include <string_view>

namespace brenvik {

namespace {

constexpr std::array<std::string_view, 4> kRestoreActionNames { "none", "wifi", "drivers", "display" };

DisplayDriverRestoreResult launchFailed(const QString& packageFolder)
{
    DisplayDriverRestoreResult result;
    result.packageFolder = packageFolder;
    result.error = QStringLiteral("launch_failed");
    return result;
}

} // namespace

QString toString(RestoreAction action)
{
    return QStringLiteral("RestoreAction.") + enumValueName(kRestoreActionNames, action);
}

RescueRestoreNotifier::RescueRestoreNotifier(
    RescueRestoreServices services, bool elevated, std::optional<DisplayDriverRestoreResult> handoff)
    : m_services(std::move(services))
{
    m_state.isElevated = elevated;
    if (handoff) {
        m_state.packagePath = handoff->packageFolder;
        m_state.displayResult = handoff;
        if (!handoff->packageFolder.isEmpty()) {
            QTimer::singleShot(0, this, [this, folder = handoff->packageFolder] { loadPackage(folder); });
        }
    }
}

RescueRestoreNotifier::~RescueRestoreNotifier()
{
    *m_alive = false;
}

void RescueRestoreNotifier::setState(RescueRestoreState state)
{
    m_state = std::move(state);
    emit changed();
}

QCoro::Task<void> RescueRestoreNotifier::choosePackage(QString path)
{
    if (m_state.action != RestoreAction::none) {
        co_return;
    }
    RescueRestoreState next = m_state;
    next.packagePath = path.trimmed().replace(QLatin1Char('/'), QLatin1Char('\\'));
    next.package.reset();
    next.error.reset();
    next.wifiResult.reset();
    next.driversResult.reset();
    next.displayResult.reset();
    next.displayDriversRemaining = 0;
    setState(next);
    co_await loadPackage(next.packagePath);
}

QCoro::Task<void> RescueRestoreNotifier::loadPackage(QString path)
{
    const std::shared_ptr<bool> alive = m_alive;
    // Only the latest read is shown: an earlier one that ends later is dropped.
    const int generation = ++m_readGeneration;
    RescueRestoreState busy = m_state;
    busy.busy = true;
    setState(busy);
    std::optional<RescuePackageInfo> package;
    std::optional<QString> error;
    try {
        package = co_await m_services.readPackage(path);
    } catch (...) {
        error = describeProbeError(std::current_exception());
    }
    if (!*alive || generation != m_readGeneration) {
        co_return;
    }
    RescueRestoreState next = m_state;
    next.busy = false;
    if (package) {
        next.package = std::move(package);
    } else {
        next.error = std::move(error);
    }
    setState(next);
}

std::function<void(RestoreProgress)> RescueRestoreNotifier::progressFor(RestoreAction action)
{
    return [this, alive = m_alive, action](RestoreProgress progress) {
        if (!*alive || m_state.action != action) {
            return;
        }
        RescueRestoreState next = m_state;
        next.progress = progress;
        setState(next);
    };
}

RescueRestoreState RescueRestoreNotifier::begin(RestoreAction action, const std::function<void(RescueRestoreState&)>& clear)
{
    RescueRestoreState running = m_state;
    running.action = action;
    running.progress.reset();
    clear(running);
    setState(running);
    return running;
}

void RescueRestoreNotifier::finish(const std::function<void(RescueRestoreState&)>& apply)
{
    RescueRestoreState next = m_state;
    next.action = RestoreAction::none;
    next.progress.reset();
    apply(next);
    setState(next);
}

QCoro::Task<void> RescueRestoreNotifier::restoreWifi()
{
    if (!m_state.package || m_state.action != RestoreAction::none) {
        co_return;
    }
    const std::shared_ptr<bool> alive = m_alive;
    const RescueRestoreState running = begin(RestoreAction::wifi, [](RescueRestoreState& state) { state.wifiResult.reset(); });
    RestoreMessage message;
    try {
        message = wifiRestoreMessage(co_await m_services.restoreWifi(running.packagePath, progressFor(RestoreAction::wifi)));
    } catch (...) {
        message = RestoreMessage { describeProbeError(std::current_exception()), false };
    }
    if (*alive) {
        finish([&message](RescueRestoreState& state) { state.wifiResult = message; });
    }
}

QCoro::Task<void> RescueRestoreNotifier::restoreDrivers()
{
    if (!m_state.package || m_state.action != RestoreAction::none) {
        co_return;
    }
    const std::shared_ptr<bool> alive = m_alive;
    const RescueRestoreState running = begin(RestoreAction::drivers, [](RescueRestoreState& state) {
        state.driversResult.reset();
        state.displayResult.reset();
        state.displayDriversRemaining = 0;
    });
    RestoreMessage message;
    int remaining = 0;
    try {
        const DriverRestoreOutcome outcome
            = co_await m_services.restoreDrivers(running.packagePath, progressFor(RestoreAction::drivers));
        message = driverRestoreMessage(outcome);
        remaining = outcome.displayRemaining;
    } catch (...) {
        message = RestoreMessage { describeProbeError(std::current_exception()), false };
    }
    if (*alive) {
        finish([&message, remaining](RescueRestoreState& state) {
            state.driversResult = message;
            state.displayDriversRemaining = remaining;
        });
    }
}

QCoro::Task<void> RescueRestoreNotifier::startDisplayRestore()
{
    if (!m_state.package || m_state.action != RestoreAction::none || m_state.displayDriversRemaining == 0) {
        co_return;
    }
    const std::shared_ptr<bool> alive = m_alive;
    RescueRestoreState running = m_state;
    running.action = RestoreAction::display;
    running.displayResult.reset();
    setState(running);
    bool started = false;
    try {
        co_await m_services.startDisplayHandoff(running.packagePath);
        started = true;
    } catch (...) {
        // Shown as "launch_failed"; the program keeps running.
    }
    if (!*alive) {
        co_return;
    }
    if (!started) {
        RescueRestoreState next = m_state;
        next.action = RestoreAction::none;
        next.displayResult = launchFailed(running.packagePath);
        setState(next);
        co_return;
    }
    // The detached installation waits for this process to end before it touches the graphics card.
    co_await m_services.disposePowerShell();
    m_services.exitProgram(0);
}

} // namespace brenvik

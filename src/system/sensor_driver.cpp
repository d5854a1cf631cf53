#include "system/sensor_driver.h"

#include "system/json_readers.h"

#include <QFileInfo>
#include <QPointer>

#include <chrono>
#include <utility>

namespace brenvik {

namespace {

using namespace std::chrono_literals;

// The setup program is given two minutes; the whole script run a little more.
const QString kActionTimeoutMs = QStringLiteral("120000");
constexpr auto kActionLimit = 150s;

PawnIoActionError errorOfCode(const QString& code)
{
    if (code == QLatin1String("setup_missing")) {
        return PawnIoActionError::setupMissing;
    }
    if (code == QLatin1String("bad_signature")) {
        return PawnIoActionError::badSignature;
    }
    if (code == QLatin1String("not_installed_by_brenvik")) {
        return PawnIoActionError::notInstalledByBrenvik;
    }
    if (code == QLatin1String("bad_uninstaller")) {
        return PawnIoActionError::badUninstaller;
    }
    return PawnIoActionError::failed;
}

} // namespace

PawnIoActionResult PawnIoActionResult::failure(PawnIoActionError error)
{
    PawnIoActionResult result;
    result.error = error;
    return result;
}

PawnIoStatus readPawnIoStatus(const Json& reply)
{
    PawnIoStatus status;
    status.installed = parseLenientBool(jsonField(reply, "installed"));
    status.installedByBrenvik = status.installed && parseLenientBool(jsonField(reply, "installedByBrenvik"));
    return status;
}

PawnIoActionResult readPawnIoActionResult(const Json& reply)
{
    if (parseLenientBool(jsonField(reply, "ok"))) {
        PawnIoActionResult done;
        done.ok = true;
        done.alreadyInstalled = parseLenientBool(jsonField(reply, "alreadyInstalled"));
        done.rebootRequired = parseLenientBool(jsonField(reply, "rebootRequired"));
        return done;
    }
    if (parseLenientBool(jsonField(reply, "stillRunning"))) {
        return PawnIoActionResult::failure(PawnIoActionError::stillRunning);
    }
    QString code = jsonText(jsonField(parseStringMap(jsonField(reply, "refusal")), "code"));
    if (code.isEmpty()) {
        code = jsonText(jsonField(reply, "errorCode"));
    }
    return PawnIoActionResult::failure(errorOfCode(code));
}

PawnIoActions::PawnIoActions(SystemQueryService& service, QString setupPath)
    : m_service(service)
    , m_setupPath(std::move(setupPath))
{
}

QCoro::Task<PawnIoStatus> PawnIoActions::status()
{
    co_return readPawnIoStatus(co_await m_service.runScript(QStringLiteral("assets/scripts/probes/pawnio_status.ps1")));
}

QCoro::Task<PawnIoActionResult> PawnIoActions::install()
{
    return runAction(QStringLiteral("assets/scripts/actions/pawnio_install.ps1"),
        { { QStringLiteral("SetupPath"), m_setupPath }, { QStringLiteral("TimeoutMs"), kActionTimeoutMs } });
}

QCoro::Task<PawnIoActionResult> PawnIoActions::uninstall()
{
    return runAction(
        QStringLiteral("assets/scripts/actions/pawnio_uninstall.ps1"), { { QStringLiteral("TimeoutMs"), kActionTimeoutMs } });
}

QCoro::Task<PawnIoActionResult> PawnIoActions::runAction(QString assetPath, ScriptParameters parameters)
{
    co_return readPawnIoActionResult(co_await m_service.runScript(assetPath, parameters, kActionLimit));
}

SensorDriverNotifier::SensorDriverNotifier(
    CpuTempNative& cpuTemp, DellFanNative& dellFan, PawnIoActions& actions, bool elevated)
    : m_cpuTemp(cpuTemp)
    , m_dellFan(dellFan)
    , m_actions(actions)
{
    m_state.cpuSupported = m_cpuTemp.isSupported();
    m_state.setupPresent = QFileInfo::exists(m_actions.setupPath());
    m_state.elevated = elevated;
    if (m_state.cpuSupported) {
        refresh();
    }
}

SensorDriverNotifier::SensorDriverNotifier(
    CpuTempNative& cpuTemp, DellFanNative& dellFan, PawnIoActions& actions, SensorDriverState state)
    : m_cpuTemp(cpuTemp)
    , m_dellFan(dellFan)
    , m_actions(actions)
    , m_state(std::move(state))
{
}

void SensorDriverNotifier::setState(SensorDriverState state)
{
    m_state = std::move(state);
    emit changed();
}

void SensorDriverNotifier::resetConnections()
{
    m_cpuTemp.reset();
    m_dellFan.reset();
}

QCoro::Task<void> SensorDriverNotifier::refresh()
{
    QPointer<SensorDriverNotifier> self(this);
    std::optional<PawnIoStatus> status;
    try {
        status = co_await m_actions.status();
    } catch (...) {
        status.reset();
    }
    if (!self) {
        co_return;
    }
    m_cpuTemp.read();
    SensorDriverState next = m_state;
    next.status = status;
    next.siliconStatus = m_cpuTemp.status();
    setState(std::move(next));
}

QCoro::Task<PawnIoActionResult> SensorDriverNotifier::runAction(CpuTempDriverBusy busy, Action action)
{
    QPointer<SensorDriverNotifier> self(this);
    SensorDriverState working = m_state;
    working.busy = busy;
    setState(std::move(working));
    // The program's own connections would keep the driver in use.
    resetConnections();

    PawnIoActionResult result = PawnIoActionResult::failure(PawnIoActionError::failed);
    try {
        result = co_await action();
    } catch (...) {
        result = PawnIoActionResult::failure(PawnIoActionError::failed);
    }
    // Gone only while the container is being disposed, and the services with it.
    if (!self) {
        co_return result;
    }
    resetConnections();
    SensorDriverState idle = m_state;
    idle.busy = CpuTempDriverBusy::none;
    setState(std::move(idle));
    co_await refresh();
    co_return result;
}

} // namespace brenvik

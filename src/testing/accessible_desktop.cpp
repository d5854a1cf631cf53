#include "testing/accessible_desktop.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <QUuid>

#include <csignal>
#include <sys/types.h>

namespace brenvik::testing {

namespace {

using namespace std::chrono_literals;

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kRoot = QStringLiteral("/org/a11y/atspi/accessible/root");

// AT-SPI's state numbers (atspi-constants.h).
constexpr int kStateChecked = 4;
constexpr int kStateEnabled = 8;
constexpr int kStateFocused = 12;
constexpr int kStateVisible = 30;
// AtspiKeySynthType: press and release the key of a keysym.
constexpr quint32 kKeySym = 3;

// The launcher of the accessibility bus lives in a different folder on some systems.
QString busLauncher()
{
    for (const char* path : { "/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher" }) {
        if (QFileInfo(QString::fromLatin1(path)).isExecutable()) {
            return QString::fromLatin1(path);
        }
    }
    return {};
}

bool processExists(qint64 pid)
{
    return ::kill(static_cast<pid_t>(pid), 0) == 0;
}

void stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning) {
        return;
    }
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

QVariant property(const QDBusConnection& bus, const AccessibleObject& object, const QString& interface, const QString& name)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        object.service, object.path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << interface << name;
    const QDBusMessage reply = bus.call(call, QDBus::Block, 10000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return {};
    }
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

QDBusMessage callOn(const QDBusConnection& bus, const AccessibleObject& object, const QString& interface, const QString& method,
    const QVariantList& arguments = {})
{
    QDBusMessage call = QDBusMessage::createMethodCall(object.service, object.path, interface, method);
    call.setArguments(arguments);
    return bus.call(call, QDBus::Block, 10000);
}

bool replyIsTrue(const QDBusMessage& reply)
{
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() && reply.arguments().constFirst().toBool();
}

} // namespace

AccessibleDesktop::AccessibleDesktop()
{
    if (!start()) {
        // What did come up goes again.
        shutDown();
    }
}

AccessibleDesktop::~AccessibleDesktop()
{
    shutDown();
}

void AccessibleDesktop::shutDown()
{
    if (!m_busName.isEmpty()) {
        QDBusConnection::disconnectFromBus(m_busName);
        m_busName.clear();
    }
    stop(m_busLauncher);
    // The launcher ends its bus, and the registry ends with the bus; what
    // still runs after a while is ended here.
    QDeadlineTimer deadline(5s);
    for (const qint64 pid : std::as_const(m_busProcesses)) {
        while (processExists(pid) && !deadline.hasExpired()) {
            QThread::msleep(20);
        }
        if (processExists(pid)) {
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        }
    }
    m_busProcesses.clear();
    stop(m_sessionBus);
    stop(m_display);
}

std::optional<QString> AccessibleDesktop::startAndReadLine(QProcess& process, const QString& program, const QStringList& arguments)
{
    process.setProcessEnvironment(m_environment);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForStarted(10000)) {
        return std::nullopt;
    }
    const QDeadlineTimer deadline(20s);
    while (!process.canReadLine() && process.state() == QProcess::Running && !deadline.hasExpired()) {
        process.waitForReadyRead(100);
    }
    if (!process.canReadLine()) {
        return std::nullopt;
    }
    return QString::fromUtf8(process.readLine()).trimmed();
}

bool AccessibleDesktop::start()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString dbusDaemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    const QString launcher = busLauncher();
    if (xvfb.isEmpty() || dbusDaemon.isEmpty() || launcher.isEmpty()) {
        m_missing = QStringLiteral("%1 is not installed (scripts/setup.sh installs it)")
                            .arg(xvfb.isEmpty() ? QStringLiteral("Xvfb (xvfb)")
                                    : dbusDaemon.isEmpty() ? QStringLiteral("dbus-daemon (dbus)")
                                                           : QStringLiteral("at-spi-bus-launcher (at-spi2-core)"));
        return false;
    }
    if (!m_runtime.isValid()) {
        m_failure = QStringLiteral("no temporary folder for the desktop");
        return false;
    }
    // The bus launcher places its socket in the runtime folder, named after
    // the display, so desktops of tests running at once never meet.
    m_environment = QProcessEnvironment::systemEnvironment();
    m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    m_environment.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));

    // -displayfd 1: the server picks a free display number and prints it.
    const std::optional<QString> display = startAndReadLine(m_display, xvfb,
        { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
            QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp") });
    if (!display || display->isEmpty()) {
        m_failure = QStringLiteral("Xvfb did not start");
        return false;
    }
    m_displayName = QLatin1Char(':') + *display;
    m_environment.insert(QStringLiteral("DISPLAY"), m_displayName);

    const std::optional<QString> address = startAndReadLine(m_sessionBus, dbusDaemon,
        { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
            QStringLiteral("--address=unix:dir=%1").arg(m_runtime.path()) });
    if (!address || address->isEmpty()) {
        m_failure = QStringLiteral("the session bus did not start");
        return false;
    }
    m_sessionAddress = *address;
    m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_sessionAddress);

    m_busLauncher.setProcessEnvironment(m_environment);
    m_busLauncher.setStandardInputFile(QProcess::nullDevice());
    m_busLauncher.setStandardOutputFile(QProcess::nullDevice());
    m_busLauncher.setStandardErrorFile(QProcess::nullDevice());
    m_busLauncher.start(launcher, { QStringLiteral("--launch-immediately"), QStringLiteral("--a11y=1") });
    if (!m_busLauncher.waitForStarted(10000)) {
        m_failure = QStringLiteral("at-spi-bus-launcher did not start");
        return false;
    }

    const QString sessionName = QStringLiteral("brenvik-session-") + QUuid::createUuid().toString(QUuid::Id128);
    QString accessibilityAddress;
    {
        const QDBusConnection session = QDBusConnection::connectToBus(m_sessionAddress, sessionName);
        const QDeadlineTimer deadline(20s);
        while (accessibilityAddress.isEmpty() && !deadline.hasExpired() && m_busLauncher.state() == QProcess::Running) {
            const QDBusMessage reply = session.call(
                QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                    QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")),
                QDBus::Block, 2000);
            if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
                accessibilityAddress = reply.arguments().constFirst().toString();
            } else {
                QThread::msleep(50);
            }
        }
    }
    QDBusConnection::disconnectFromBus(sessionName);
    if (accessibilityAddress.isEmpty()) {
        m_failure = QStringLiteral("the accessibility bus did not come up");
        return false;
    }

    m_busName = QStringLiteral("brenvik-a11y-") + QUuid::createUuid().toString(QUuid::Id128);
    QDBusConnection bus = QDBusConnection::connectToBus(accessibilityAddress, m_busName);
    if (!bus.isConnected()) {
        m_failure = QStringLiteral("the accessibility bus does not answer");
        return false;
    }
    // The registry is started on the bus when first asked for; both it and
    // the bus daemon are noted so they end with the desktop.
    const QDBusReply<uint> daemon = bus.interface()->servicePid(QStringLiteral("org.freedesktop.DBus"));
    if (daemon.isValid()) {
        m_busProcesses.append(daemon.value());
    }
    const QDBusReply<void> started = bus.interface()->startService(QStringLiteral("org.a11y.atspi.Registry"));
    const QDBusReply<uint> registry = bus.interface()->servicePid(QStringLiteral("org.a11y.atspi.Registry"));
    if (!started.isValid() || !registry.isValid()) {
        m_failure = QStringLiteral("the AT-SPI registry did not start: ") + started.error().message();
        return false;
    }
    m_busProcesses.prepend(registry.value());
    return true;
}

void AccessibleDesktop::addTo(QProcessEnvironment& environment) const
{
    for (const char* name : { "DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR" }) {
        environment.insert(QString::fromLatin1(name), m_environment.value(QString::fromLatin1(name)));
    }
    environment.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Qt joins the accessibility bus only when a screen reader is said to
    // run; this says it always should.
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
}

QDBusConnection AccessibleDesktop::accessibilityBus() const
{
    return QDBusConnection(m_busName);
}

QList<std::pair<QString, qint64>> AtspiClient::connections() const
{
    QList<std::pair<QString, qint64>> found;
    const QDBusReply<QStringList> names = m_bus.interface()->registeredServiceNames();
    if (!names.isValid()) {
        return found;
    }
    for (const QString& name : names.value()) {
        if (!name.startsWith(QLatin1Char(':')) || name == m_bus.baseService()) {
            continue;
        }
        const QDBusReply<uint> pid = m_bus.interface()->servicePid(name);
        if (pid.isValid()) {
            found.append({ name, pid.value() });
        }
    }
    return found;
}

std::optional<QString> AtspiClient::applicationOf(qint64 pid, QDeadlineTimer deadline) const
{
    do {
        for (const auto& [name, owner] : connections()) {
            // A program joins the bus before its window is there: it counts
            // once its root has a child.
            if (owner == pid && !children({ name, kRoot }).isEmpty()) {
                return name;
            }
        }
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    return std::nullopt;
}

QString AtspiClient::withoutDirectionMarks(QString text)
{
    static const QList<QChar> marks { QChar(0x200E), QChar(0x200F), QChar(0x061C), QChar(0x202A), QChar(0x202B), QChar(0x202C),
        QChar(0x202D), QChar(0x202E), QChar(0x2066), QChar(0x2067), QChar(0x2068), QChar(0x2069) };
    text.removeIf([](QChar c) { return marks.contains(c); });
    return text;
}

QList<AccessibleObject> AtspiClient::children(const AccessibleObject& object) const
{
    QList<AccessibleObject> found;
    const QDBusMessage reply = callOn(m_bus, object, kAccessible, QStringLiteral("GetChildren"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return found;
    }
    const QDBusArgument list = reply.arguments().constFirst().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        QString service;
        QDBusObjectPath path;
        list.beginStructure();
        list >> service >> path;
        list.endStructure();
        found.append({ service, path.path() });
    }
    list.endArray();
    return found;
}

QList<quint32> AtspiClient::states(const AccessibleObject& object) const
{
    const QDBusMessage reply = callOn(m_bus, object, kAccessible, QStringLiteral("GetState"));
    QList<quint32> words;
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
        const QDBusArgument list = reply.arguments().constFirst().value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            quint32 word = 0;
            list >> word;
            words.append(word);
        }
        list.endArray();
    }
    return words;
}

bool AtspiClient::hasState(const AccessibleObject& object, int state) const
{
    const QList<quint32> words = states(object);
    const int word = state / 32;
    return word < words.size() && (words[word] & (1U << (state % 32))) != 0;
}

QString AtspiClient::name(const AccessibleObject& object) const
{
    return withoutDirectionMarks(property(m_bus, object, kAccessible, QStringLiteral("Name")).toString());
}

QString AtspiClient::role(const AccessibleObject& object) const
{
    const QDBusMessage reply = callOn(m_bus, object, kAccessible, QStringLiteral("GetRoleName"));
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() ? reply.arguments().constFirst().toString()
                                                                                       : QString();
}

bool AtspiClient::isEnabled(const AccessibleObject& object) const
{
    return hasState(object, kStateEnabled);
}

bool AtspiClient::isChecked(const AccessibleObject& object) const
{
    return hasState(object, kStateChecked);
}

QString AtspiClient::text(const AccessibleObject& object) const
{
    const QDBusMessage reply = callOn(m_bus, object, QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("GetText"), { 0, -1 });
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() ? reply.arguments().constFirst().toString()
                                                                                       : QString();
}

bool AtspiClient::isFocused(const AccessibleObject& object) const
{
    return hasState(object, kStateFocused);
}

// Hidden widgets stay in the tree (a page under the one shown, a finished
// card): the walk leaves out everything that is not visible.
void AtspiClient::walk(const AccessibleObject& object, int depth, const std::function<bool(const AccessibleObject&, int)>& visit) const
{
    if (depth > 0 && !hasState(object, kStateVisible)) {
        return;
    }
    if (!visit(object, depth)) {
        return;
    }
    for (const AccessibleObject& child : children(object)) {
        walk(child, depth + 1, visit);
    }
}

std::optional<AccessibleObject> AtspiClient::find(
    const QString& service, const QString& role, const std::function<bool(const QString&)>& name) const
{
    std::optional<AccessibleObject> found;
    walk({ service, kRoot }, 0, [&](const AccessibleObject& object, int) {
        if (found) {
            return false;
        }
        if (this->role(object) == role && name(this->name(object))) {
            found = object;
        }
        return !found;
    });
    return found;
}

std::optional<AccessibleObject> AtspiClient::find(const QString& service, const QString& role, const QString& name) const
{
    return find(service, role, [&name](const QString& candidate) { return candidate == name; });
}

std::optional<AccessibleObject> AtspiClient::waitFor(
    const QString& service, const QString& role, const std::function<bool(const QString&)>& name, QDeadlineTimer deadline) const
{
    do {
        if (std::optional<AccessibleObject> found = find(service, role, name)) {
            return found;
        }
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    return std::nullopt;
}

std::optional<AccessibleObject> AtspiClient::waitFor(const QString& service, const QString& role, const QString& name, QDeadlineTimer deadline) const
{
    return waitFor(service, role, [&name](const QString& candidate) { return candidate == name; }, deadline);
}

QString AtspiClient::describe(const QString& service) const
{
    QString text;
    walk({ service, kRoot }, 0, [&](const AccessibleObject& object, int depth) {
        const QString name = this->name(object);
        text += QString(depth * 2, QLatin1Char(' ')) + role(object) + (name.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(name))
            + QLatin1Char('\n');
        return true;
    });
    return text;
}

bool AtspiClient::press(const AccessibleObject& object) const
{
    const QDBusMessage reply = callOn(m_bus, object, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("GetActions"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return false;
    }
    // a(sss): name, description, key binding of each action.
    const QDBusArgument list = reply.arguments().constFirst().value<QDBusArgument>();
    int index = -1;
    list.beginArray();
    for (int i = 0; !list.atEnd(); ++i) {
        QString action;
        QString description;
        QString keys;
        list.beginStructure();
        list >> action >> description >> keys;
        list.endStructure();
        if (index < 0 && (action == QStringLiteral("Press") || action == QStringLiteral("Toggle"))) {
            index = i;
        }
    }
    list.endArray();
    return index >= 0 && replyIsTrue(callOn(m_bus, object, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("DoAction"), { index }));
}

bool AtspiClient::setText(const AccessibleObject& object, const QString& text) const
{
    return replyIsTrue(callOn(m_bus, object, QStringLiteral("org.a11y.atspi.EditableText"), QStringLiteral("SetTextContents"), { text }));
}

bool AtspiClient::focus(const AccessibleObject& object) const
{
    return replyIsTrue(callOn(m_bus, object, QStringLiteral("org.a11y.atspi.Component"), QStringLiteral("GrabFocus")));
}

std::optional<double> AtspiClient::value(const AccessibleObject& object) const
{
    const QString interface = QStringLiteral("org.a11y.atspi.Value");
    const QVariant current = property(m_bus, object, interface, QStringLiteral("CurrentValue"));
    const QVariant minimum = property(m_bus, object, interface, QStringLiteral("MinimumValue"));
    const QVariant maximum = property(m_bus, object, interface, QStringLiteral("MaximumValue"));
    if (!current.isValid() || !minimum.isValid() || !maximum.isValid() || maximum.toDouble() <= minimum.toDouble()) {
        return std::nullopt;
    }
    return (current.toDouble() - minimum.toDouble()) / (maximum.toDouble() - minimum.toDouble());
}

bool AtspiClient::pressKey(int keysym) const
{
    const QDBusMessage reply = callOn(m_bus,
        { QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/registry/deviceeventcontroller") },
        QStringLiteral("org.a11y.atspi.DeviceEventController"), QStringLiteral("GenerateKeyboardEvent"),
        { keysym, QString(), QVariant::fromValue(kKeySym) });
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace brenvik::testing

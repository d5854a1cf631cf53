#pragma once

#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace brenvik::testing {

// A desktop of the test's own, on which a started program can be driven the
// way assistive tools and desktop test robots drive it: a private X display
// (Xvfb), a private session bus and the AT-SPI accessibility bus with its
// registry. Everything it starts ends with it.
class AccessibleDesktop {
public:
    AccessibleDesktop();
    ~AccessibleDesktop();
    AccessibleDesktop(const AccessibleDesktop&) = delete;
    AccessibleDesktop& operator=(const AccessibleDesktop&) = delete;

    // The program of the desktop this machine lacks; empty when all are there.
    QString missing() const { return m_missing; }
    // Why the desktop did not come up although its programs are there; empty
    // when it runs.
    QString failure() const { return m_failure; }

    // What a Qt program needs to draw on the display and show its widgets
    // on the accessibility bus.
    void addTo(QProcessEnvironment& environment) const;

    QDBusConnection accessibilityBus() const;

private:
    bool start();
    void shutDown();
    // Starts a program of the desktop and reads the first line it prints.
    std::optional<QString> startAndReadLine(QProcess& process, const QString& program, const QStringList& arguments);

    QString m_missing;
    QString m_failure;
    QTemporaryDir m_runtime;
    QProcessEnvironment m_environment;
    QProcess m_display;
    QProcess m_sessionBus;
    QProcess m_busLauncher;
    QString m_displayName;
    QString m_sessionAddress;
    QString m_busName;
    // Started by the accessibility bus, not by us: its bus daemon and registry.
    QList<qint64> m_busProcesses;
};

// One object of a program's accessible tree: its bus name and object path.
struct AccessibleObject {
    QString service;
    QString path;
};

// A client of the accessibility bus: finds a program's widgets by role and
// name, presses them, types into them and reads them, as an assistive tool
// would.
class AtspiClient {
public:
    explicit AtspiClient(QDBusConnection bus) : m_bus(std::move(bus)) { }

    // The bus names of programs on the bus, with their process ids.
    QList<std::pair<QString, qint64>> connections() const;
    // The bus name of the program with this process id once it has joined.
    std::optional<QString> applicationOf(qint64 pid, QDeadlineTimer deadline) const;

    // The first shown object below the program's root whose role (as AT-SPI
    // names it: "push button", "label", ...) is `role` and whose name, without
    // its direction marks, fits `name`.
    std::optional<AccessibleObject> find(const QString& service, const QString& role, const std::function<bool(const QString&)>& name) const;
    std::optional<AccessibleObject> find(const QString& service, const QString& role, const QString& name) const;
    std::optional<AccessibleObject> waitFor(
        const QString& service, const QString& role, const std::function<bool(const QString&)>& name, QDeadlineTimer deadline) const;
    std::optional<AccessibleObject> waitFor(const QString& service, const QString& role, const QString& name, QDeadlineTimer deadline) const;
    // Every shown object's role and name, one per line, indented by depth,
    // for failure messages.
    QString describe(const QString& service) const;

    QString name(const AccessibleObject& object) const;
    QString role(const AccessibleObject& object) const;
    bool isEnabled(const AccessibleObject& object) const;
    bool isChecked(const AccessibleObject& object) const;
    // The whole text of a text field.
    QString text(const AccessibleObject& object) const;
    // Its action "Press" or "Toggle", the one a button offers.
    bool press(const AccessibleObject& object) const;
    bool setText(const AccessibleObject& object, const QString& text) const;
    bool focus(const AccessibleObject& object) const;
    bool isFocused(const AccessibleObject& object) const;
    // Where the value stands between its minimum (0) and maximum (1); none
    // for a bar without a range (busy) or an object without a value.
    std::optional<double> value(const AccessibleObject& object) const;
    // Presses and releases a key (an X keysym) through the registry, as a
    // keyboard would.
    bool pressKey(int keysym) const;

    // The text without the marks that set its reading direction.
    static QString withoutDirectionMarks(QString text);

private:
    QList<AccessibleObject> children(const AccessibleObject& object) const;
    QList<quint32> states(const AccessibleObject& object) const;
    bool hasState(const AccessibleObject& object, int state) const;
    void walk(const AccessibleObject& object, int depth, const std::function<bool(const AccessibleObject&, int)>& visit) const;

    QDBusConnection m_bus;
};

} // namespace brenvik::testing

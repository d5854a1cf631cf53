#include "system/powershell_daemon.h"

#include "system/completion.h"
#include "system/powershell_reply_parser.h"
#include "system/probe_errors.h"
#include "system/quoting.h"
#include "system/utf8_stream_decoder.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>

#include <deque>
#include <variant>

Q_LOGGING_CATEGORY(lcPowerShell, "brenvik.powershell")

namespace brenvik {

using namespace std::chrono_literals;

namespace {

constexpr auto kDisposeWait = 2s;
constexpr qint64 kStaleStagingAgeUs = 86'400'000'000;
const QString kStagingPrefix = QStringLiteral("brenvik_ps_");

// Statements that make the process speak UTF-8 both ways and keep progress,
// warning, information, verbose and debug streams quiet; errors stop the command.
const QString kPreamble
    = QStringLiteral("try { [Console]::OutputEncoding = [System.Text.Encoding]::UTF8; [Console]::InputEncoding = "
                     "[System.Text.Encoding]::UTF8 } catch {};"
                     "$OutputEncoding = [System.Text.Encoding]::UTF8;"
                     "$ProgressPreference = \"SilentlyContinue\";"
                     "$WarningPreference = 'SilentlyContinue';"
                     "$InformationPreference = 'SilentlyContinue';"
                     "$VerbosePreference = \"SilentlyContinue\";"
                     "$DebugPreference = \"SilentlyContinue\";"
                     "$ErrorActionPreference = 'Stop';");

// Standard input refused the write (it was closed).
class StdinClosed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A staged script could not be written into `folder`.
class StagingWriteFailed : public std::runtime_error {
public:
    StagingWriteFailed(QString folder, const QString& reason)
        : std::runtime_error(reason.toStdString())
        , m_folder(std::move(folder))
    {
    }
    const QString& folder() const { return m_folder; }

private:
    QString m_folder;
};

// The type name, ": " and the message.
QString errorTextForm(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const PowerShellException& e) {
        return QStringLiteral("PowerShellException: ") + QString::fromStdString(e.what());
    } catch (const ProbeTimeoutException& e) {
        return QStringLiteral("ProbeTimeoutException: ") + QString::fromStdString(e.what());
    } catch (const DaemonNotRunningException& e) {
        return QStringLiteral("DaemonNotRunningException: ") + QString::fromStdString(e.what());
    } catch (const StdinClosed& e) {
        return QStringLiteral("StdinClosed: ") + QString::fromStdString(e.what());
    } catch (const std::exception& e) {
        return QStringLiteral("Error: ") + QString::fromStdString(e.what());
    } catch (...) {
        return QStringLiteral("Error: unknown");
    }
}

std::string utf8(const QString& text)
{
    return text.toStdString();
}

bool needsStaging(const QString& command)
{
    for (const QChar c : command) {
        if (c == u'\n' || c.unicode() > 127) {
            return true;
        }
    }
    return false;
}

QString framedCommand(const QString& id, const QString& body)
{
    return QStringLiteral("'<<<BGN:") + id + QStringLiteral(">>>'; try { ") + body + QStringLiteral(" } catch { '<<<ERR:") + id
        + QStringLiteral(">>>'; $_.Exception.Message }; '<<<EOR:") + id + QStringLiteral(">>>'");
}

QString readinessProbe(const QString& id)
{
    return QStringLiteral("'<<<BGN:") + id + QStringLiteral(">>>'; '<<<EOR:") + id + QStringLiteral(">>>'");
}

// Lets a process finish on its own time and frees it afterwards, with none of
// its signals reaching the daemon any more.
void letGo(QProcess* process, bool kill)
{
    process->disconnect();
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
        return;
    }
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    if (kill) {
        process->kill();
    }
}

// True when the process ended within the limit.
QCoro::Task<bool> waitForExit(QProcess* process, std::chrono::milliseconds limit)
{
    if (process->state() == QProcess::NotRunning) {
        co_return true;
    }
    auto exited = std::make_shared<Completion<std::monostate>>();
    const QMetaObject::Connection connection = QObject::connect(process, &QProcess::finished, [exited] { exited->complete({}); });
    bool inTime = true;
    try {
        co_await exited->wait(limit);
    } catch (const WaitTimedOut&) {
        inTime = false;
    }
    QObject::disconnect(connection);
    co_return inTime;
}

} // namespace

QString formatLogDuration(std::chrono::microseconds duration)
{
    const qint64 total = duration.count();
    const qint64 micros = total % 1'000'000;
    const qint64 seconds = (total / 1'000'000) % 60;
    const qint64 minutes = (total / 60'000'000) % 60;
    const qint64 hours = total / 3'600'000'000;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(hours)
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'))
        .arg(micros, 6, 10, QLatin1Char('0'));
}

// The daemon's state. Coroutines hold it by shared_ptr, so a command still
// waking up after the daemon was destroyed touches live state.
class DaemonCore : public std::enable_shared_from_this<DaemonCore> {
public:
    DaemonCore(PowerShellHost host, PowerShellDaemon::Limits limits)
        : m_host(std::move(host))
        , m_limits(limits)
    {
    }

    ~DaemonCore()
    {
        if (m_process != nullptr) {
            m_process->disconnect();
            m_process->kill();
            m_process->waitForFinished();
            delete m_process;
        }
    }

    static QCoro::Task<QString> run(
        std::shared_ptr<DaemonCore> self, QString command, std::chrono::milliseconds timeout, std::optional<LongCommand> longCommand);
    static QCoro::Task<void> dispose(std::shared_ptr<DaemonCore> self);
    void disposeNow();

    std::optional<QString> stagingFolder() const { return m_stagingFolder; }
    std::optional<qint64> processId() const
    {
        return m_process != nullptr ? std::optional<qint64>(m_process->processId()) : std::nullopt;
    }

private:
    using Waiter = Completion<std::monostate>;

    static QCoro::Task<void> ensureStarted(std::shared_ptr<DaemonCore> self);
    static QCoro::Task<void> start(std::shared_ptr<DaemonCore> self);
    static QCoro::Task<void> waitReady(std::shared_ptr<DaemonCore> self);
    static QCoro::Task<void> acquireSlot(std::shared_ptr<DaemonCore> self, std::chrono::milliseconds limit);

    QString nextId() { return QStringLiteral("c") + QString::number(m_counter++); }
    void releaseSlot();
    void send(const QString& text);
    QString stageScript(const QString& id, const QString& command);
    QString stagingFolderPath();
    void deleteStagedScript(const QString& id);
    void cleanStaleStagingFolders();
    void watchForHang(const QString& id, std::chrono::milliseconds timeout, const std::optional<LongCommand>& longCommand);
    void onStdout();
    void onStderr();
    void onExit(QProcess* process, int exitCode);
    void failAll(const std::exception_ptr& error);
    QProcess* takeForDisposal();
    static void deleteFolder(const std::optional<QString>& folder);

    PowerShellHost m_host;
    PowerShellDaemon::Limits m_limits;

    QProcess* m_process = nullptr;
    QHash<QString, std::shared_ptr<Completion<QString>>> m_pending;
    PowerShellReplyParser m_parser;
    Utf8StreamDecoder m_stdoutDecoder;
    Utf8StreamDecoder m_stderrDecoder;
    quint64 m_counter = 0;
    std::optional<QString> m_stagingFolder;
    std::shared_ptr<Waiter> m_startInProgress;
    bool m_busy = false;
    std::optional<QString> m_currentId;
    std::deque<std::shared_ptr<Waiter>> m_waiters;
};

QCoro::Task<void> DaemonCore::ensureStarted(std::shared_ptr<DaemonCore> self)
{
    if (const std::shared_ptr<Waiter> inProgress = self->m_startInProgress) {
        co_await inProgress->wait();
        co_return;
    }
    if (self->m_process != nullptr) {
        co_return;
    }
    auto starting = std::make_shared<Waiter>();
    self->m_startInProgress = starting;
    std::exception_ptr error;
    try {
        co_await start(self);
    } catch (...) {
        error = std::current_exception();
    }
    self->m_startInProgress.reset();
    if (error) {
        starting->fail(error);
        std::rethrow_exception(error);
    }
    starting->complete({});
}

QCoro::Task<void> DaemonCore::start(std::shared_ptr<DaemonCore> self)
{
    auto* process = new QProcess();
    process->setProgram(self->m_host.program);
    process->setArguments(self->m_host.arguments);
    if (self->m_host.environment) {
        process->setProcessEnvironment(*self->m_host.environment);
    }
    DaemonCore* core = self.get();
    QObject::connect(process, &QProcess::readyReadStandardOutput, [core] { core->onStdout(); });
    QObject::connect(process, &QProcess::readyReadStandardError, [core] { core->onStderr(); });
    QObject::connect(process, &QProcess::finished, [core, process](int exitCode, QProcess::ExitStatus status) {
        core->onExit(process, status == QProcess::NormalExit ? exitCode : -1);
    });

    auto started = std::make_shared<Completion<bool>>();
    QObject::connect(process, &QProcess::started, [started] { started->complete(true); });
    QObject::connect(process, &QProcess::errorOccurred, [started, process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            started->complete(false);
        } else if (error == QProcess::WriteError) {
            qCCritical(lcPowerShell).noquote() << QStringLiteral("Send failed: ") + process->errorString();
        } else if (error == QProcess::ReadError) {
            qCCritical(lcPowerShell).noquote() << QStringLiteral("PS stdout error: ") + process->errorString();
        }
    });
    process->start();
    if (!co_await started->wait()) {
        const QString reason = process->errorString();
        letGo(process, false);
        throw ProcessStartError("Failed to start " + utf8(self->m_host.program) + ": " + utf8(reason));
    }

    self->m_stdoutDecoder = Utf8StreamDecoder();
    self->m_stderrDecoder = Utf8StreamDecoder();
    self->m_process = process;
    process->write((kPreamble + QStringLiteral("\r\n")).toUtf8());
    self->cleanStaleStagingFolders();
    co_await waitReady(self);
}

QCoro::Task<void> DaemonCore::waitReady(std::shared_ptr<DaemonCore> self)
{
    const QString id = self->nextId();
    const auto limit = self->m_limits.readiness;
    bool sent = false;
    std::exception_ptr error;
    try {
        co_await acquireSlot(self, limit);
        auto reply = std::make_shared<Completion<QString>>();
        self->m_pending.insert(id, reply);
        self->m_currentId = id;
        self->send(readinessProbe(id));
        sent = true;
        co_await reply->wait(limit);
    } catch (const WaitTimedOut&) {
        error = std::make_exception_ptr(ProbeTimeoutException("PowerShell command " + utf8(id) + " timed out"));
    } catch (...) {
        error = std::current_exception();
    }
    if (!error) {
        co_return;
    }
    self->m_pending.remove(id);
    qCWarning(lcPowerShell).noquote() << QStringLiteral("PowerShell daemon not ready after ") + formatLogDuration(limit)
            + QStringLiteral(": ") + errorTextForm(error);
    if (sent) {
        self->watchForHang(id, limit, std::nullopt);
    }
}

QCoro::Task<QString> DaemonCore::run(
    std::shared_ptr<DaemonCore> self, QString command, std::chrono::milliseconds timeout, std::optional<LongCommand> longCommand)
{
    co_await ensureStarted(self);
    if (self->m_process == nullptr) {
        throw DaemonNotRunningException("Failed to start PowerShell daemon");
    }
    const QString id = self->nextId();
    const bool staged = needsStaging(command);
    bool sent = false;
    bool timedOut = false;
    // The process may still read the file of a command it has not finished.
    const auto removeStagedFile = qScopeGuard([&] {
        if (staged && !(timedOut && sent)) {
            self->deleteStagedScript(id);
        }
    });

    try {
        const QString body = staged ? self->stageScript(id, command) : QString(command).replace(u'\r', u' ');
        const QString framed = framedCommand(id, body);
        QElapsedTimer stopwatch;
        stopwatch.start();
        co_await acquireSlot(self, timeout);
        auto reply = std::make_shared<Completion<QString>>();
        self->m_pending.insert(id, reply);
        self->m_currentId = id;
        self->send(framed);
        sent = true;
        const auto remaining = std::max(timeout - std::chrono::milliseconds(stopwatch.elapsed()), 0ms);
        co_return co_await reply->wait(remaining);
    } catch (const WaitTimedOut&) {
        self->m_pending.remove(id);
        const QString prefix
            = QStringLiteral("PowerShell command ") + id + QStringLiteral(" timed out after ") + formatLogDuration(timeout);
        if (sent) {
            qCWarning(lcPowerShell).noquote() << prefix + QStringLiteral(" — wait abandoned, work continues in background (")
                    + QString::number(self->m_waiters.size()) + QStringLiteral(" queued behind it)");
            self->watchForHang(id, timeout, longCommand);
        } else {
            qCWarning(lcPowerShell).noquote() << prefix + QStringLiteral(" while queued behind ")
                    + self->m_currentId.value_or(QStringLiteral("none")) + QStringLiteral(" — never sent");
        }
        timedOut = true;
        throw ProbeTimeoutException("PowerShell command " + utf8(id) + " timed out");
    } catch (const StdinClosed&) {
        const QString text = errorTextForm(std::current_exception());
        self->m_pending.remove(id);
        if (!sent && self->m_currentId == id) {
            self->releaseSlot();
        }
        throw DaemonNotRunningException("stdin closed: " + utf8(text));
    } catch (...) {
        self->m_pending.remove(id);
        if (!sent && self->m_currentId == id) {
            self->releaseSlot();
        }
        throw;
    }
}

QCoro::Task<void> DaemonCore::acquireSlot(std::shared_ptr<DaemonCore> self, std::chrono::milliseconds limit)
{
    if (!self->m_busy) {
        self->m_busy = true;
        co_return;
    }
    auto waiter = std::make_shared<Waiter>();
    self->m_waiters.push_back(waiter);
    bool timedOut = false;
    try {
        co_await waiter->wait(limit);
    } catch (const WaitTimedOut&) {
        timedOut = true;
    }
    if (!timedOut) {
        co_return;
    }
    if (waiter->hasValue()) {
        // The slot was handed over just as the limit passed: pass it on.
        self->releaseSlot();
    } else {
        std::erase(self->m_waiters, waiter);
    }
    throw WaitTimedOut();
}

void DaemonCore::releaseSlot()
{
    m_currentId.reset();
    if (m_waiters.empty()) {
        m_busy = false;
        return;
    }
    const std::shared_ptr<Waiter> next = m_waiters.front();
    m_waiters.pop_front();
    next->complete({});
}

void DaemonCore::send(const QString& text)
{
    if (m_process == nullptr) {
        throw DaemonNotRunningException("PowerShell daemon not running");
    }
    const QByteArray bytes = (text + QStringLiteral("\r\n")).toUtf8();
    if (m_process->write(bytes) != bytes.size()) {
        const QString reason = m_process->errorString();
        qCCritical(lcPowerShell).noquote() << QStringLiteral("Send failed: ") + reason;
        throw StdinClosed(utf8(reason));
    }
}

QString DaemonCore::stageScript(const QString& id, const QString& command)
{
    const QByteArray content = QByteArrayLiteral("\xEF\xBB\xBF") + command.toUtf8();
    QString folder;
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            folder = stagingFolderPath();
            const QString path = QDir::toNativeSeparators(folder + QLatin1Char('/') + id + QStringLiteral(".ps1"));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size()
                || !file.flush()) {
                throw StagingWriteFailed(folder, file.errorString());
            }
            return QStringLiteral("& '") + quotePsLiteral(path) + QLatin1Char('\'');
        } catch (const StagingWriteFailed& e) {
            folder = e.folder();
            qCWarning(lcPowerShell).noquote()
                << QStringLiteral("Script dir vanished (") + folder + QStringLiteral("): ") + QString::fromStdString(e.what());
            m_stagingFolder.reset();
        }
    }
    throw ScriptStagingException("could not stage the temporary script in " + utf8(folder));
}

QString DaemonCore::stagingFolderPath()
{
    if (m_stagingFolder && QFileInfo(*m_stagingFolder).isDir()) {
        return *m_stagingFolder;
    }
    const QString pattern = QDir::tempPath() + QLatin1Char('/') + kStagingPrefix + QStringLiteral("XXXXXX");
    QTemporaryDir created(pattern);
    if (!created.isValid()) {
        throw StagingWriteFailed(QDir::toNativeSeparators(pattern), created.errorString());
    }
    created.setAutoRemove(false);
    m_stagingFolder = created.path();
    return *m_stagingFolder;
}

void DaemonCore::deleteStagedScript(const QString& id)
{
    if (m_stagingFolder) {
        QFile::remove(*m_stagingFolder + QLatin1Char('/') + id + QStringLiteral(".ps1"));
    }
}

void DaemonCore::cleanStaleStagingFolders()
{
    const QFileInfoList entries = QDir(QDir::tempPath()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
    const qint64 nowUs = QDateTime::currentMSecsSinceEpoch() * 1000;
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink() || !entry.fileName().startsWith(kStagingPrefix)
            || (m_stagingFolder && QFileInfo(*m_stagingFolder) == entry)) {
            continue;
        }
        const QDateTime modified = entry.lastModified();
        if (modified.isValid() && nowUs - modified.toMSecsSinceEpoch() * 1000 > kStaleStagingAgeUs) {
            QDir(entry.absoluteFilePath()).removeRecursively();
        }
    }
}

void DaemonCore::watchForHang(const QString& id, std::chrono::milliseconds timeout, const std::optional<LongCommand>& longCommand)
{
    QProcess* process = m_process;
    if (process == nullptr) {
        return;
    }
    auto grace = std::min(timeout, m_limits.maxHangGrace);
    if (longCommand) {
        if (!longCommand->grace) {
            qCWarning(lcPowerShell).noquote() << QStringLiteral("PowerShell command ") + id
                    + QStringLiteral(" is a long command — the PowerShell process is not stopped for it");
            return;
        }
        grace = *longCommand->grace;
        qCWarning(lcPowerShell).noquote() << QStringLiteral("PowerShell command ") + id
                + QStringLiteral(" is a long command — the PowerShell process is stopped only if it is still unanswered ")
                + formatLogDuration(grace) + QStringLiteral(" after its time-out");
    }
    const std::weak_ptr<DaemonCore> weak = weak_from_this();
    QTimer::singleShot(grace, process, [weak, process, id, grace] {
        const std::shared_ptr<DaemonCore> self = weak.lock();
        if (!self || self->m_process != process || self->m_currentId != id) {
            return;
        }
        qCWarning(lcPowerShell).noquote() << QStringLiteral("PowerShell command ") + id + QStringLiteral(" still unanswered ")
                + formatLogDuration(grace) + QStringLiteral(" after its time-out — stopping the PowerShell process");
        self->m_process = nullptr;
        letGo(process, true);
        self->failAll(std::make_exception_ptr(
            DaemonNotRunningException("PowerShell daemon stopped: command " + utf8(id) + " never answered")));
    });
}

void DaemonCore::onStdout()
{
    const Utf8StreamDecoder::Chunk chunk = m_stdoutDecoder.decode(m_process->readAllStandardOutput());
    if (chunk.invalidSequences > 0) {
        qCCritical(lcPowerShell).noquote() << QStringLiteral("PS stdout error: invalid UTF-8, ")
                + QString::number(chunk.invalidSequences) + QStringLiteral(" sequence(s) replaced");
    }
    for (const PowerShellReply& reply : m_parser.append(chunk.text)) {
        if (m_currentId == reply.id) {
            releaseSlot();
        }
        const std::shared_ptr<Completion<QString>> handle = m_pending.take(reply.id);
        if (!handle || handle->isCompleted()) {
            continue;
        }
        if (reply.failed) {
            handle->fail(std::make_exception_ptr(PowerShellException(utf8(reply.text))));
        } else {
            handle->complete(reply.text);
        }
    }
}

void DaemonCore::onStderr()
{
    const Utf8StreamDecoder::Chunk chunk = m_stderrDecoder.decode(m_process->readAllStandardError());
    if (chunk.invalidSequences > 0) {
        qCCritical(lcPowerShell).noquote() << QStringLiteral("PS stderr error: invalid UTF-8, ")
                + QString::number(chunk.invalidSequences) + QStringLiteral(" sequence(s) replaced");
    }
    const QString text = chunk.text.trimmed();
    if (!text.isEmpty()) {
        qCWarning(lcPowerShell).noquote() << QStringLiteral("PS stderr: ") + text;
    }
}

void DaemonCore::onExit(QProcess* process, int exitCode)
{
    qCWarning(lcPowerShell).noquote() << QStringLiteral("PowerShell daemon exited: ") + QString::number(exitCode);
    if (m_process != process) {
        return;
    }
    m_process = nullptr;
    letGo(process, false);
    failAll(std::make_exception_ptr(DaemonNotRunningException("PowerShell daemon exited unexpectedly")));
}

void DaemonCore::failAll(const std::exception_ptr& error)
{
    const auto pending = std::exchange(m_pending, {});
    for (const auto& handle : pending) {
        handle->fail(error);
    }
    m_parser.clear();
    const auto waiters = std::exchange(m_waiters, {});
    m_currentId.reset();
    m_busy = false;
    for (const auto& waiter : waiters) {
        waiter->fail(error);
    }
}

QProcess* DaemonCore::takeForDisposal()
{
    QProcess* process = std::exchange(m_process, nullptr);
    if (process != nullptr) {
        // Its output and its exit no longer concern this daemon, so a new
        // process started meanwhile never sees them.
        process->disconnect();
        failAll(std::make_exception_ptr(DaemonNotRunningException("Daemon disposed")));
        process->write("exit\r\n");
    }
    return process;
}

void DaemonCore::deleteFolder(const std::optional<QString>& folder)
{
    if (folder) {
        QDir(*folder).removeRecursively();
    }
}

QCoro::Task<void> DaemonCore::dispose(std::shared_ptr<DaemonCore> self)
{
    QProcess* process = self->takeForDisposal();
    const std::optional<QString> folder = std::exchange(self->m_stagingFolder, std::nullopt);
    if (process != nullptr) {
        if (!co_await waitForExit(process, kDisposeWait)) {
            process->kill();
            co_await waitForExit(process, kDisposeWait);
        }
        letGo(process, false);
    }
    deleteFolder(folder);
}

void DaemonCore::disposeNow()
{
    QProcess* process = takeForDisposal();
    if (process != nullptr) {
        if (!process->waitForFinished(int(std::chrono::milliseconds(kDisposeWait).count()))) {
            process->kill();
            process->waitForFinished(int(std::chrono::milliseconds(kDisposeWait).count()));
        }
        delete process;
    }
    deleteFolder(std::exchange(m_stagingFolder, std::nullopt));
}

PowerShellDaemon::PowerShellDaemon(PowerShellHost host, Limits limits)
    : m_core(std::make_shared<DaemonCore>(std::move(host), limits))
{
}

PowerShellDaemon::~PowerShellDaemon()
{
    m_core->disposeNow();
}

QCoro::Task<QString> PowerShellDaemon::run(
    const QString& command, std::chrono::milliseconds timeout, std::optional<LongCommand> longCommand)
{
    return DaemonCore::run(m_core, command, timeout, longCommand);
}

QCoro::Task<void> PowerShellDaemon::dispose()
{
    return DaemonCore::dispose(m_core);
}

std::optional<QString> PowerShellDaemon::stagingFolder() const
{
    return m_core->stagingFolder();
}

std::optional<qint64> PowerShellDaemon::processId() const
{
    return m_core->processId();
}

} // namespace brenvik

#include "system/system_test_support.h"

#include <QCoro/QCoroTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QTimer>

namespace brenvik::testing {

namespace {

QMutex logMutex;
QStringList captured;
QtMessageHandler previousHandler = nullptr;

void captureLogs(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (QLatin1String(context.category) == QLatin1String("brenvik.powershell")) {
        const QMutexLocker lock(&logMutex);
        const char* level = type == QtWarningMsg ? "warning" : type == QtCriticalMsg ? "error" : "info";
        captured.append(QLatin1String(level) + QStringLiteral(": ") + message);
    }
    if (previousHandler != nullptr) {
        previousHandler(type, context, message);
    }
}

void restore(const char* name, const QByteArray& value)
{
    if (value.isNull()) {
        qunsetenv(name);
    } else {
        qputenv(name, value);
    }
}

} // namespace

void SimulatedHostTest::SetUp()
{
    ASSERT_TRUE(m_temp.isValid());
    ASSERT_TRUE(m_profile.isValid());
    ASSERT_TRUE(m_sandbox.isValid());
    const QList<QPair<const char*, QString>> environment {
        { "TMPDIR", m_temp.path() },
        { "BRENVIK_SIM_MACHINE", m_profile.path() },
        { "BRENVIK_SIMHOST", simhost() },
        { "BRENVIK_SIM_SANDBOX", m_sandbox.path() },
        { "BRENVIK_SIM_RECORD", recordFile() },
        // The state lives in the sandbox.
        { "BRENVIK_SIM_STATE", QString() },
    };
    for (const auto& [name, value] : environment) {
        m_savedEnvironment.append({ name, qgetenv(name) });
        if (value.isEmpty()) {
            qunsetenv(name);
        } else {
            qputenv(name, QFile::encodeName(value));
        }
    }
    {
        const QMutexLocker lock(&logMutex);
        captured.clear();
    }
    previousHandler = qInstallMessageHandler(captureLogs);
}

void SimulatedHostTest::TearDown()
{
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
    for (const auto& [name, value] : m_savedEnvironment) {
        restore(name, value);
    }
    m_savedEnvironment.clear();
}

QString SimulatedHostTest::simhost() const
{
    return binDir() + QStringLiteral("/brenvik-simhost");
}

PowerShellHost SimulatedHostTest::host(const QStringList& extraArguments) const
{
    return PowerShellHost { simhost(), powerShellArguments() + extraArguments, std::nullopt };
}

void SimulatedHostTest::writeProfileFile(const QString& relativePath, const QByteArray& content) const
{
    const QString path = m_profile.path() + QLatin1Char('/') + relativePath;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(content), content.size());
}

QString SimulatedHostTest::recordFile() const
{
    return m_temp.path() + QStringLiteral("/requests.jsonl");
}

std::vector<Json> SimulatedHostTest::recordedRequests(const std::string& kind) const
{
    std::vector<Json> requests;
    QFile file(recordFile());
    if (!file.open(QIODevice::ReadOnly)) {
        return requests;
    }
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.isEmpty()) {
            continue;
        }
        Json request = Json::parse(line.toStdString());
        if (kind.empty() || request.value("kind", "") == kind) {
            requests.push_back(std::move(request));
        }
    }
    return requests;
}

void SimulatedHostTest::copyProfile(const QString& name) const
{
    const QString from = sourceDir() + QStringLiteral("/sim/machines/") + name;
    QDirIterator files(from, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        writeProfileFile(QDir(from).relativeFilePath(path), file.readAll());
    }
}

QCoro::Task<void> sleepFor(std::chrono::milliseconds duration)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(duration);
    co_await timer;
}

QCoro::Task<void> completed(std::shared_ptr<Completion<std::monostate>> completion, std::chrono::milliseconds limit)
{
    co_await completion->wait(limit);
}

QStringList SimulatedHostTest::logs()
{
    const QMutexLocker lock(&logMutex);
    return captured;
}

} // namespace brenvik::testing

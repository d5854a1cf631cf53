#include "system/system_test_support.h"

#include <QCoro/QCoroTimer>
#include <QDir>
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
    m_savedTemp = qgetenv("TMPDIR");
    m_savedMachine = qgetenv("BRENVIK_SIM_MACHINE");
    m_savedSimhost = qgetenv("BRENVIK_SIMHOST");
    qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
    qputenv("BRENVIK_SIM_MACHINE", QFile::encodeName(m_profile.path()));
    qputenv("BRENVIK_SIMHOST", QFile::encodeName(simhost()));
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
    restore("TMPDIR", m_savedTemp);
    restore("BRENVIK_SIM_MACHINE", m_savedMachine);
    restore("BRENVIK_SIMHOST", m_savedSimhost);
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

QCoro::Task<void> sleepFor(std::chrono::milliseconds duration)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(duration);
    co_await timer;
}

QStringList SimulatedHostTest::logs()
{
    const QMutexLocker lock(&logMutex);
    return captured;
}

} // namespace brenvik::testing

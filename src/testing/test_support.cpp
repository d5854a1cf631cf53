#include "testing/test_support.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

namespace brenvik::testing {

QString sourceDir()
{
    const QByteArray fromEnv = qgetenv("BRENVIK_SOURCE_DIR");
    if (!fromEnv.isEmpty()) {
        return QString::fromLocal8Bit(fromEnv);
    }
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../..")).absolutePath();
}

QString binDir()
{
    const QByteArray fromEnv = qgetenv("BRENVIK_BIN_DIR");
    if (!fromEnv.isEmpty()) {
        return QString::fromLocal8Bit(fromEnv);
    }
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin")).absolutePath();
}

int runAllTests(int& argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // The program's exec() deletes what was left for deletion before the
    // application ends; tests never call exec(). Without this, a network
    // manager left for deletion keeps its HTTP thread running through the
    // static destructors, which now and then crashes the process after
    // its test has passed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}

} // namespace brenvik::testing

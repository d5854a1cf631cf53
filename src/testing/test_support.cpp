#include "testing/test_support.h"

#include <QCoreApplication>
#include <QDir>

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

} // namespace brenvik::testing

#include "system/pawnio_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <limits>

namespace brenvik {

QString pawnIoFilePath(const QString& fileName)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("pawnio/") + fileName);
}

std::optional<std::vector<std::uint8_t>> readPawnIoModule(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    // The library takes the length as a 32-bit count.
    const qint64 size = file.size();
    if (size <= 0 || size > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (file.read(reinterpret_cast<char*>(bytes.data()), size) != size) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace brenvik

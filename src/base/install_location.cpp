#include "base/install_location.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace brenvik {

QString InstallLocation::languageFile() const
{
    return QDir(executableFolder).filePath(QStringLiteral("brenvik.lang"));
}

InstallLocation readInstallLocation(const QString& executablePath)
{
    const QFileInfo executable(executablePath);
    InstallLocation location;
    location.executableFolder = executable.absolutePath();
    // The installer leaves its uninstaller beside the program; a copy without
    // one was unpacked by hand and keeps its settings next to itself.
    location.isPortable = executable.fileName().toLower() == QLatin1String("brenvik.exe")
        && !QFileInfo::exists(QDir(location.executableFolder).filePath(QStringLiteral("unins000.exe")));
    return location;
}

InstallLocation readInstallLocation()
{
    return readInstallLocation(QCoreApplication::applicationFilePath());
}

std::optional<QString> readPortableLanguageFile(const InstallLocation& location)
{
    if (!location.isPortable) {
        return std::nullopt;
    }
    QFile file(location.languageFile());
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text.trimmed();
}

void writePortableLanguageFile(const InstallLocation& location, const QString& code)
{
    if (!location.isPortable) {
        return;
    }
    // Written whole or not at all, so a crash never leaves half a code behind.
    QSaveFile file(location.languageFile());
    if (file.open(QIODevice::WriteOnly)) {
        file.write(code.toUtf8());
        file.commit();
    }
}

} // namespace brenvik

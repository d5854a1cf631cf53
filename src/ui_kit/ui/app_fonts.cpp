#include "ui_kit/ui/app_fonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QLoggingCategory>

namespace brenvik {

Q_LOGGING_CATEGORY(lcFonts, "brenvik.fonts")

bool loadAppFonts(const QString& folder)
{
    bool all = true;
    for (const char* file : {"Tajawal-Regular.ttf", "Tajawal-Medium.ttf", "Tajawal-Bold.ttf", "MaterialIcons-Regular.ttf"}) {
        const QString path = QDir(folder).filePath(QLatin1String(file));
        if (QFontDatabase::addApplicationFont(path) < 0) {
            qCWarning(lcFonts) << "font not loaded:" << path;
            all = false;
        }
    }
    return all;
}

bool loadAppFonts()
{
    return loadAppFonts(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("assets/fonts")));
}

} // namespace brenvik

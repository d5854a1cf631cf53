#include "ui_kit/ui/app_fonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QLoggingCategory>

namespace brenvik {

Q_LOGGING_CATEGORY(lcFonts, "brenvik.fonts")

bool loadAppFonts(const QString& folder)
{
    // A face registered later replaces an earlier one of the same family and
    // style, and the system's list is read lazily, after ours, unless it is
    // read now. Then a system copy of an icon font won over the file we ship:
    // on Linux, where the icon font comes as WOFF2 too, FreeType unpacked it on
    // every start (about a sixth of the work before the first frame).
    QFontDatabase::families();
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

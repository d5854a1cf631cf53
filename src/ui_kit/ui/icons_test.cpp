#include "ui_kit/ui/app_fonts.h"
#include "ui_kit/ui/icons.h"

#include "testing/test_support.h"

#include <QDir>
#include <QFontDatabase>
#include <QRawFont>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

TEST(IconFont, EveryGlyphTheScreensUseExistsInTheShippedFont)
{
    const QString fonts = QDir(testing::binDir()).filePath(QStringLiteral("assets/fonts"));
    const QRawFont font(QDir(fonts).filePath(QStringLiteral("MaterialIcons-Regular.ttf")), 24);
    ASSERT_TRUE(font.isValid()) << "the build places the icon font beside the program";
    const Icon icons[] = {
        Icon::adminPanelSettings,
        Icon::arrowBack,
        Icon::bugReport,
        Icon::checkCircle,
        Icon::chevronRight,
        Icon::cleaningServices,
        Icon::construction,
        Icon::darkMode,
        Icon::error,
        Icon::factCheck,
        Icon::helpOutline,
        Icon::history,
        Icon::hourglassEmpty,
        Icon::info,
        Icon::language,
        Icon::lightMode,
        Icon::lock,
        Icon::medicalServices,
        Icon::radar,
        Icon::refresh,
        Icon::save,
        Icon::search,
        Icon::settings,
        Icon::shield,
        Icon::speed,
        Icon::usb,
        Icon::verifiedUser,
        Icon::warning,
        Icon::wifi,
    };
    for (const Icon icon : icons) {
        EXPECT_TRUE(font.supportsCharacter(QChar(static_cast<char16_t>(icon))))
            << std::hex << static_cast<int>(icon);
    }
    EXPECT_TRUE(loadAppFonts(fonts));
    EXPECT_TRUE(QFontDatabase::families().contains(QString::fromLatin1(kIconFontFamily)));
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("Tajawal")));
}

} // namespace
} // namespace brenvik

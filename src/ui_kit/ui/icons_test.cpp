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
        Icon::accountTree,
        Icon::add,
        Icon::addCircleOutline,
        Icon::adminPanelSettings,
        Icon::appRegistration,
        Icon::air,
        Icon::album,
        Icon::arrowBack,
        Icon::arrowForward,
        Icon::aspectRatio,
        Icon::batteryChargingFull,
        Icon::batteryFull,
        Icon::bolt,
        Icon::bugReport,
        Icon::build,
        Icon::business,
        Icon::cable,
        Icon::calendarToday,
        Icon::cancel,
        Icon::category,
        Icon::changeCircle,
        Icon::check,
        Icon::checkCircle,
        Icon::chevronRight,
        Icon::cleaningServices,
        Icon::close,
        Icon::compareArrows,
        Icon::cloudOff,
        Icon::construction,
        Icon::darkMode,
        Icon::dataUsage,
        Icon::desktopWindows,
        Icon::developerBoard,
        Icon::dns,
        Icon::electricalServices,
        Icon::deleteIcon,
        Icon::deleteSweep,
        Icon::download,
        Icon::error,
        Icon::errorOutline,
        Icon::event,
        Icon::expandLess,
        Icon::expandMore,
        Icon::factCheck,
        Icon::flag,
        Icon::folder,
        Icon::gridView,
        Icon::hardware,
        Icon::healthAndSafety,
        Icon::helpOutline,
        Icon::history,
        Icon::hourglassBottom,
        Icon::hourglassEmpty,
        Icon::info,
        Icon::installDesktop,
        Icon::keyboard,
        Icon::lan,
        Icon::language,
        Icon::laptop,
        Icon::layers,
        Icon::lightbulb,
        Icon::lightMode,
        Icon::lock,
        Icon::lockOpen,
        Icon::loop,
        Icon::medicalServices,
        Icon::memory,
        Icon::mic,
        Icon::monitor,
        Icon::mouse,
        Icon::networkCheck,
        Icon::pendingActions,
        Icon::photoCamera,
        Icon::pieChart,
        Icon::playArrow,
        Icon::powerSettingsNew,
        Icon::print,
        Icon::publicIcon,
        Icon::radar,
        Icon::radioButtonUnchecked,
        Icon::refresh,
        Icon::remove,
        Icon::removeCircleOutline,
        Icon::reportProblem,
        Icon::restartAlt,
        Icon::router,
        Icon::save,
        Icon::schedule,
        Icon::search,
        Icon::security,
        Icon::settings,
        Icon::settingsApplications,
        Icon::settingsEthernet,
        Icon::settingsInputAntenna,
        Icon::settingsPower,
        Icon::shield,
        Icon::skipNext,
        Icon::speed,
        Icon::stop,
        Icon::storage,
        Icon::storefront,
        Icon::support,
        Icon::straighten,
        Icon::swapHoriz,
        Icon::systemUpdate,
        Icon::taskAlt,
        Icon::thermostat,
        Icon::timer,
        Icon::trendingDown,
        Icon::trendingFlat,
        Icon::trendingUp,
        Icon::tv,
        Icon::upgrade,
        Icon::usb,
        Icon::verifiedUser,
        Icon::viewInAr,
        Icon::viewModule,
        Icon::visibility,
        Icon::volumeUp,
        Icon::vpnKey,
        Icon::warning,
        Icon::wifi,
        Icon::wifi1Bar,
        Icon::wifi2Bar,
        Icon::window,
        Icon::wifiOff,
    };
    for (const Icon icon : icons) {
        EXPECT_TRUE(font.supportsCharacter(QChar(static_cast<char16_t>(icon))))
            << std::hex << static_cast<int>(icon);
    }
    EXPECT_TRUE(loadAppFonts(fonts));
    EXPECT_TRUE(QFontDatabase::families().contains(QString::fromLatin1(kIconFontFamily)));
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("Tajawal")));
}

// A system may carry a font of the same family (Debian's icon font package
// ships it as TTF, WOFF and WOFF2); the glyphs must still come from the file
// the program ships. A WOFF2 unpacked by FreeType has a zero checksum and the
// "lossless transform" flag in its head table, so the tables tell the files apart.
TEST(IconFont, GlyphsComeFromTheShippedFileEvenWhereTheSystemHasTheSameFamily)
{
    const QString fonts = QDir(testing::binDir()).filePath(QStringLiteral("assets/fonts"));
    ASSERT_TRUE(loadAppFonts(fonts));
    const QRawFont shipped(QDir(fonts).filePath(QStringLiteral("MaterialIcons-Regular.ttf")), 24);
    ASSERT_TRUE(shipped.isValid());
    const QRawFont used = QRawFont::fromFont(iconFont(24));
    ASSERT_TRUE(used.isValid());
    EXPECT_EQ(used.familyName(), QString::fromLatin1(kIconFontFamily));
    EXPECT_EQ(used.fontTable("head").toHex().toStdString(), shipped.fontTable("head").toHex().toStdString());
}

} // namespace
} // namespace brenvik

#include "history/document_fonts.h"
#include "history/document_test_support.h"
#include "system/probe_errors.h"
#include "testing/test_support.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;
using testing::ScopedEnvironment;

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

TEST(DocumentFonts, TajawalFromTheProgramsAssets)
{
    const ScopedEnvironment windir("WINDIR", std::nullopt);
    const DocumentTheme theme = testing::await(loadDocumentFonts(testing::binDir()));
    EXPECT_EQ(theme.baseFont, fileBytes(testing::binDir() + u"/assets/fonts/Tajawal-Regular.ttf"_s));
    EXPECT_EQ(theme.boldFont, fileBytes(testing::binDir() + u"/assets/fonts/Tajawal-Bold.ttf"_s));
    // Without WINDIR the symbol font is looked for under C:\Windows, which this machine lacks.
    EXPECT_TRUE(theme.fallbackFonts.empty());
}

TEST(DocumentFonts, SymbolFontOfTheWindowsFolderIsTheFallback)
{
    QTemporaryDir windows;
    ASSERT_TRUE(QDir(windows.path()).mkpath(u"Fonts"_s));
    const QByteArray symbols = fileBytes(testing::binDir() + u"/assets/fonts/MaterialIcons-Regular.ttf"_s);
    QFile copy(windows.filePath(u"Fonts/seguisym.ttf"_s));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(symbols);
    copy.close();

    const ScopedEnvironment windir("WINDIR", windows.path());
    const DocumentTheme theme = testing::await(loadDocumentFonts(testing::binDir()));
    ASSERT_EQ(theme.fallbackFonts.size(), 1u);
    EXPECT_EQ(theme.fallbackFonts[0], symbols);
}

TEST(DocumentFonts, MissingTajawalFailsTheDocument)
{
    QTemporaryDir program;
    EXPECT_THROW(testing::await(loadDocumentFonts(program.path())), PathNotFoundError);

    // The regular font alone is not enough.
    ASSERT_TRUE(QDir(program.path()).mkpath(u"assets/fonts"_s));
    ASSERT_TRUE(QFile::copy(testing::binDir() + u"/assets/fonts/Tajawal-Regular.ttf"_s,
        program.filePath(u"assets/fonts/Tajawal-Regular.ttf"_s)));
    EXPECT_THROW(testing::await(loadDocumentFonts(program.path())), PathNotFoundError);
}

TEST(DocumentFonts, RegisteredOnceForTheRun)
{
    const DocumentTheme theme = testing::await(loadDocumentFonts(testing::binDir()));
    // The test machine has no Tajawal of its own.
    ASSERT_FALSE(QFontDatabase::families().contains(u"Tajawal"_s));
    {
        const DocumentFonts fonts(theme);
        EXPECT_TRUE(QFontDatabase::families().contains(u"Tajawal"_s));
        const QFont bold = fonts.font(13, true);
        EXPECT_EQ(QFontInfo(bold).family(), u"Tajawal"_s);
        EXPECT_EQ(bold.weight(), QFont::Bold);
        EXPECT_DOUBLE_EQ(bold.pointSizeF(), 13);
    }
    EXPECT_TRUE(QFontDatabase::families().contains(u"Tajawal"_s)) << "kept after the document";

    // The next document's fonts, read anew from the same files, are the ones
    // already known: nothing more is registered, so the next font added takes
    // the slot after the two Tajawal files.
    const DocumentTheme again = testing::await(loadDocumentFonts(testing::binDir()));
    const DocumentFonts next(again);
    EXPECT_EQ(QFontInfo(next.font(10, false)).family(), u"Tajawal"_s);
    const int probe = QFontDatabase::addApplicationFontFromData(fileBytes(testing::binDir() + u"/assets/fonts/MaterialIcons-Regular.ttf"_s));
    EXPECT_EQ(probe, 2);

    DocumentTheme broken = theme;
    broken.boldFont = "not a font";
    EXPECT_THROW(DocumentFonts { broken }, FormatError);
}

} // namespace
} // namespace brenvik

#include "base/start_locale.h"

#include "testing/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace brenvik {
namespace {

using Opt = std::optional<QString>;

struct ChoiceCase {
    const char* what;
    Opt registry;
    Opt portable;
    Opt saved;
    QStringList windows;
    const char* expected;
};

TEST(StartLocale, ChoosesTheFirstCandidateNamingASupportedLanguage)
{
    const std::vector<ChoiceCase> cases = {
        {"portable file wins over the saved setting", std::nullopt, QStringLiteral("en"), QStringLiteral("ar"), {}, "en"},
        {"saved setting wins over the registry", QStringLiteral("en"), std::nullopt, QStringLiteral("ar"), {}, "ar"},
        {"registry wins over Windows", QStringLiteral("ar-SA"), std::nullopt, std::nullopt, {QStringLiteral("en-US")}, "ar"},
        {"unsupported portable text falls through", std::nullopt, QStringLiteral("fr"), QStringLiteral("en"), {}, "en"},
        {"empty portable text falls through", std::nullopt, QString(), QStringLiteral("ar"), {}, "ar"},
        {"first supported Windows language, not the first entry", std::nullopt, std::nullopt, std::nullopt,
         {QStringLiteral("de-DE"), QStringLiteral("ar-EG")}, "ar"},
        {"nothing supported anywhere gives English", QStringLiteral("english"), QStringLiteral("-en"), std::nullopt,
         {QStringLiteral("de-DE"), QStringLiteral("fr-FR")}, "en"},
        {"no candidates at all gives English", std::nullopt, std::nullopt, std::nullopt, {}, "en"},
        {"case, underscores and blanks are tolerated", std::nullopt, std::nullopt, QStringLiteral("  AR_eg \n"), {}, "ar"},
        {"a saved code of another language is skipped", QStringLiteral("en-GB"), std::nullopt, QStringLiteral("de"), {}, "en"},
    };
    for (const ChoiceCase& c : cases) {
        EXPECT_EQ(chooseStartupLocale(c.registry, c.portable, c.saved, c.windows), QString::fromLatin1(c.expected)) << c.what;
    }
}

class InstallFolder : public ::testing::Test {
protected:
    QString path(const QString& name) const { return QDir(m_dir.path()).filePath(name); }

    void writeFile(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir m_dir;
};

TEST_F(InstallFolder, PortableOnlyForBrenvikExeWithoutUninstaller)
{
    EXPECT_TRUE(readInstallLocation(path(QStringLiteral("brenvik.exe"))).isPortable);
    EXPECT_TRUE(readInstallLocation(path(QStringLiteral("BRENVIK.EXE"))).isPortable);
    EXPECT_FALSE(readInstallLocation(path(QStringLiteral("brenvik-copy.exe"))).isPortable);
    EXPECT_FALSE(readInstallLocation(path(QStringLiteral("brenvik"))).isPortable);

    const InstallLocation location = readInstallLocation(path(QStringLiteral("brenvik.exe")));
    EXPECT_EQ(location.executableFolder, QDir(m_dir.path()).absolutePath());
    EXPECT_EQ(location.languageFile(), path(QStringLiteral("brenvik.lang")));

    writeFile(QStringLiteral("unins000.exe"), "MZ");
    EXPECT_FALSE(readInstallLocation(path(QStringLiteral("brenvik.exe"))).isPortable);
}

TEST_F(InstallFolder, PortableLanguageFileIsReadTrimmedAndOnlyForPortableCopies)
{
    const InstallLocation portable = readInstallLocation(path(QStringLiteral("brenvik.exe")));
    EXPECT_EQ(readPortableLanguageFile(portable), std::nullopt) << "missing file";

    writeFile(QStringLiteral("brenvik.lang"), "AR\r\n");
    EXPECT_EQ(readPortableLanguageFile(portable), QStringLiteral("AR"));

    writeFile(QStringLiteral("brenvik.lang"), "  \n");
    EXPECT_EQ(readPortableLanguageFile(portable), QString()) << "an empty text is a value, not none";

    writeFile(QStringLiteral("brenvik.lang"), "e\xffn");
    EXPECT_EQ(readPortableLanguageFile(portable), std::nullopt) << "invalid UTF-8";

    writeFile(QStringLiteral("brenvik.lang"), "en");
    writeFile(QStringLiteral("unins000.exe"), "MZ");
    const InstallLocation installed = readInstallLocation(path(QStringLiteral("brenvik.exe")));
    EXPECT_EQ(readPortableLanguageFile(installed), std::nullopt) << "an installed copy ignores the file";
}

TEST_F(InstallFolder, UnreadableLanguageFileCountsAsAbsent)
{
    QDir(m_dir.path()).mkdir(QStringLiteral("brenvik.lang"));
    EXPECT_EQ(readPortableLanguageFile(readInstallLocation(path(QStringLiteral("brenvik.exe")))), std::nullopt);
}

TEST_F(InstallFolder, LanguageFileIsWrittenOnlyForPortableCopies)
{
    const InstallLocation portable = readInstallLocation(path(QStringLiteral("brenvik.exe")));
    writePortableLanguageFile(portable, QStringLiteral("en"));
    QFile written(portable.languageFile());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("en"));
    written.close();

    QFile::remove(portable.languageFile());
    writeFile(QStringLiteral("unins000.exe"), "MZ");
    writePortableLanguageFile(readInstallLocation(path(QStringLiteral("brenvik.exe"))), QStringLiteral("en"));
    EXPECT_FALSE(QFile::exists(portable.languageFile()));
}

TEST_F(InstallFolder, ResolveWalksEverySourceAndSurvivesFailingOnes)
{
    writeFile(QStringLiteral("brenvik.lang"), "fr");
    const QString exe = path(QStringLiteral("brenvik.exe"));
    StartLocaleSources sources {
        [exe] { return readInstallLocation(exe); },
        []() -> QCoro::Task<std::optional<QString>> { throw std::runtime_error("database cannot be opened"); },
        []() -> std::optional<QString> { throw std::runtime_error("registry"); },
        [] { return QStringList {QStringLiteral("de-DE"), QStringLiteral("ar-EG")}; },
    };
    EXPECT_EQ(testing::await(resolveStartLocale(sources)), QStringLiteral("ar"));

    sources.savedLocale = []() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("en"); };
    EXPECT_EQ(testing::await(resolveStartLocale(sources)), QStringLiteral("en"));

    writeFile(QStringLiteral("brenvik.lang"), "ar\n");
    EXPECT_EQ(testing::await(resolveStartLocale(sources)), QStringLiteral("ar")) << "the portable file wins";
}

} // namespace
} // namespace brenvik

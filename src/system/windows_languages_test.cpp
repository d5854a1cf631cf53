#include "system/system_test_support.h"
#include "system/windows_languages.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

class WindowsLanguagesTest : public testing::SimulatedHostTest { };

TEST_F(WindowsLanguagesTest, InstallLanguageIsAPlainNonEmptyStringValue)
{
    struct Case {
        const char* name;
        QByteArray registry;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        { "plain string", R"({"InstallLanguage": {"type": "REG_SZ", "data": "ar"}})", QStringLiteral("ar") },
        { "text up to the first NUL", R"({"InstallLanguage": {"type": "REG_SZ", "data": "en-US\u0000junk"}})",
            QStringLiteral("en-US") },
        { "expandable string", R"({"InstallLanguage": {"type": "REG_EXPAND_SZ", "data": "ar"}})", std::nullopt },
        { "number", R"({"InstallLanguage": {"type": "REG_DWORD", "data": 1}})", std::nullopt },
        { "empty", R"({"InstallLanguage": {"type": "REG_SZ", "data": ""}})", std::nullopt },
        { "missing", R"({})", std::nullopt },
    };
    for (const Case& c : cases) {
        writeProfileFile(QStringLiteral("windows.json"), R"({"registry": {"HKCU\\Software\\Brenvik": )" + c.registry + "}}");
        EXPECT_EQ(readInstallLanguage(), c.expected) << c.name;
    }
}

TEST_F(WindowsLanguagesTest, PreferredLanguagesKeepWindowsOrder)
{
    writeProfileFile(QStringLiteral("windows.json"), R"({"preferredUiLanguages": ["de-DE", "ar-EG", "", "en-US"]})");
    EXPECT_EQ(
        readPreferredUiLanguages(), (QStringList { QStringLiteral("de-DE"), QStringLiteral("ar-EG"), QStringLiteral("en-US") }));
}

TEST_F(WindowsLanguagesTest, NothingIsReadFromAMachineWithoutAnswers)
{
    EXPECT_EQ(readInstallLanguage(), std::nullopt);
    EXPECT_TRUE(readPreferredUiLanguages().isEmpty());
}

TEST(ShippedMachines, AnswerTheStartLanguageSources)
{
    struct Case {
        const char* machine;
        std::optional<QString> installLanguage;
        QStringList preferred;
    };
    const Case cases[] = {
        { "healthy-laptop", QStringLiteral("ar"), { QStringLiteral("ar-SA"), QStringLiteral("en-US") } },
        { "worn-laptop", std::nullopt, { QStringLiteral("de-DE"), QStringLiteral("en-GB") } },
        { "desktop-no-battery", std::nullopt, { QStringLiteral("fr-FR") } },
    };
    const QByteArray saved = qgetenv("BRENVIK_SIM_MACHINE");
    for (const Case& c : cases) {
        qputenv("BRENVIK_SIM_MACHINE", c.machine);
        EXPECT_EQ(readInstallLanguage(), c.installLanguage) << c.machine;
        EXPECT_EQ(readPreferredUiLanguages(), c.preferred) << c.machine;
    }
    qunsetenv("BRENVIK_SIM_MACHINE");
    EXPECT_EQ(readInstallLanguage(), QStringLiteral("ar")) << "the healthy laptop is the default";
    if (!saved.isNull()) {
        qputenv("BRENVIK_SIM_MACHINE", saved);
    }
}

} // namespace
} // namespace brenvik

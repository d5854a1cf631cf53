#include "system/win32/registry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <windows.h>

namespace brenvik::win32 {
namespace {

constexpr wchar_t kKey[] = L"Software\\Brenvik";

// Writes the value with the registry API itself, then reads it through the layer.
class InstallLanguageValue : public ::testing::Test {
protected:
    void TearDown() override { RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, L"InstallLanguage"); }

    static void write(DWORD type, const void* data, DWORD bytes)
    {
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"InstallLanguage", type, data, bytes), ERROR_SUCCESS);
    }

    static std::optional<std::u16string> read() { return readCurrentUserString(u"Software\\Brenvik", u"InstallLanguage"); }
};

TEST_F(InstallLanguageValue, PlainStringIsReadBack)
{
    const wchar_t text[] = L"ar-SA";
    write(REG_SZ, text, sizeof text);
    EXPECT_EQ(read(), std::u16string(u"ar-SA"));
}

TEST_F(InstallLanguageValue, LongStringIsReadWhole)
{
    const std::wstring text(300, L'e');
    write(REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    EXPECT_EQ(read(), std::u16string(300, u'e'));
}

TEST_F(InstallLanguageValue, TextEndsAtTheFirstNul)
{
    const wchar_t text[] = L"en\0xx";
    write(REG_SZ, text, sizeof text);
    EXPECT_EQ(read(), std::u16string(u"en"));
}

TEST_F(InstallLanguageValue, AbsentWhenEmptyMissingOrOfAnotherType)
{
    EXPECT_EQ(read(), std::nullopt) << "missing";

    const wchar_t empty[] = L"";
    write(REG_SZ, empty, sizeof empty);
    EXPECT_EQ(read(), std::nullopt) << "empty";

    // An expandable string would pass a plain-string filter once expanded.
    const wchar_t expandable[] = L"en";
    write(REG_EXPAND_SZ, expandable, sizeof expandable);
    EXPECT_EQ(read(), std::nullopt) << "REG_EXPAND_SZ";

    const wchar_t multi[] = L"en\0";
    write(REG_MULTI_SZ, multi, sizeof multi);
    EXPECT_EQ(read(), std::nullopt) << "REG_MULTI_SZ";

    const DWORD number = 1;
    write(REG_DWORD, &number, sizeof number);
    EXPECT_EQ(read(), std::nullopt) << "REG_DWORD";
}

TEST(RegistryRead, MissingKeyIsAbsent)
{
    EXPECT_EQ(readCurrentUserString(u"Software\\Brenvik\\NoSuchKey", u"InstallLanguage"), std::nullopt);
}

} // namespace
} // namespace brenvik::win32

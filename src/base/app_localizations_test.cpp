#include "base/app_localizations.h"

#include <QObject>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;

constexpr std::int64_t kCounts[] = {0, 1, 2, 3, 10, 11, 99, 100, 101, 102, 103, 111};

// One counted message: how to call it, its forms per language keyed by a
// letter (Z zero, O one, T two, F few, M many, X other; "%1" is the count),
// and for each of the counts above the letter of the form it must use.
// The letters were worked out by hand from the plural rules and fallbacks.
struct CountedCase {
    const char* name;
    std::function<QString(const AppLocalizations&, std::int64_t)> call;
    std::map<char, QString> english;
    const char* englishPick;
    std::map<char, QString> arabic;
    const char* arabicPick;
};

const char* const kAllArabic = "ZOTFFMMXXXFM";
const char* const kArabicNoZero = "XOTFFMMXXXFM";
const char* const kEnglishWithZero = "ZOXXXXXXXXXX";
const char* const kEnglishOneOther = "XOXXXXXXXXXX";
const char* const kEnglishOtherOnly = "XXXXXXXXXXXX";

std::vector<CountedCase> countedCases()
{
    return {
        {"itemCountMessage", [](const AppLocalizations& l, std::int64_t n) { return l.itemCountMessage(n); },
         {{'Z', u"no items"_s}, {'O', u"1 item"_s}, {'X', u"%1 items"_s}}, kEnglishWithZero,
         {{'Z', u"لا عناصر"_s}, {'O', u"عنصر واحد"_s}, {'T', u"عنصران"_s}, {'F', u"%1 عناصر"_s}, {'M', u"%1 عنصراً"_s}, {'X', u"%1 عنصر"_s}},
         kAllArabic},
        {"minuteCountMessage", [](const AppLocalizations& l, std::int64_t n) { return l.minuteCountMessage(n); },
         {{'O', u"1 minute"_s}, {'X', u"%1 minutes"_s}}, kEnglishOneOther,
         {{'O', u"دقيقة واحدة"_s}, {'T', u"دقيقتان"_s}, {'F', u"%1 دقائق"_s}, {'M', u"%1 دقيقة"_s}, {'X', u"%1 دقيقة"_s}},
         kArabicNoZero},
        {"channelNetworksMessage(count, 6)", [](const AppLocalizations& l, std::int64_t n) { return l.channelNetworksMessage(n, 6); },
         {{'X', u"channel 6 (%1 networks)"_s}}, kEnglishOtherOnly,
         {{'T', u"القناة 6 (شبكتان)"_s}, {'F', u"القناة 6 (%1 شبكات)"_s}, {'X', u"القناة 6 (%1 شبكة)"_s}}, "XXTFFXXXXXFX"},
        {"autoDeleteDaysMessage", [](const AppLocalizations& l, std::int64_t n) { return l.autoDeleteDaysMessage(n); },
         {{'O', u"auto-deleted in 1 day"_s}, {'X', u"auto-deleted in %1 days"_s}}, kEnglishOneOther,
         {{'O', u"يُحذف تلقائياً بعد يوم واحد"_s}, {'T', u"يُحذف تلقائياً بعد يومين"_s}, {'F', u"يُحذف تلقائياً بعد %1 أيام"_s},
          {'M', u"يُحذف تلقائياً بعد %1 يوماً"_s}, {'X', u"يُحذف تلقائياً بعد %1 يوم"_s}},
         kArabicNoZero},
        {"fileCountWithSizeMessage", [](const AppLocalizations& l, std::int64_t n) { return l.fileCountWithSizeMessage(n, u"1.5 GB"_s); },
         {{'O', u"1 file · 1.5 GB"_s}, {'X', u"%1 files · 1.5 GB"_s}}, kEnglishOneOther,
         {{'O', u"ملف واحد · 1.5 GB"_s}, {'T', u"ملفان · 1.5 GB"_s}, {'F', u"%1 ملفات · 1.5 GB"_s}, {'M', u"%1 ملفاً · 1.5 GB"_s},
          {'X', u"%1 ملف · 1.5 GB"_s}},
         kArabicNoZero},
        {"passwordlessNetworksMessage", [](const AppLocalizations& l, std::int64_t n) { return l.passwordlessNetworksMessage(n, u"Home, Cafe"_s); },
         {{'O', u"1 secured network was exported without its password (Home, Cafe) — save again as administrator or write them down before formatting."_s},
          {'X', u"%1 secured networks were exported without their passwords (Home, Cafe) — save again as administrator or write them down before formatting."_s}},
         kEnglishOneOther,
         {{'O', u"شبكة محمية صُدِّرت بلا كلمة سرها (Home, Cafe) — أعد الحفظ بصلاحيات المسؤول أو دوّنها يدوياً قبل الفورمات."_s},
          {'T', u"شبكتان محميتان صُدِّرتا بلا كلمة سر (Home, Cafe) — أعد الحفظ بصلاحيات المسؤول أو دوّنها يدوياً قبل الفورمات."_s},
          {'F', u"%1 شبكات محمية صُدِّرت بلا كلمة سر (Home, Cafe) — أعد الحفظ بصلاحيات المسؤول أو دوّنها يدوياً قبل الفورمات."_s},
          {'M', u"%1 شبكة محمية صُدِّرت بلا كلمة سر (Home, Cafe) — أعد الحفظ بصلاحيات المسؤول أو دوّنها يدوياً قبل الفورمات."_s},
          {'X', u"%1 شبكة محمية صُدِّرت بلا كلمة سر (Home, Cafe) — أعد الحفظ بصلاحيات المسؤول أو دوّنها يدوياً قبل الفورمات."_s}},
         kArabicNoZero},
        {"networksNotExportedMessage", [](const AppLocalizations& l, std::int64_t n) { return l.networksNotExportedMessage(n); },
         {{'O', u"1 network was not exported"_s}, {'X', u"%1 networks were not exported"_s}}, kEnglishOneOther,
         {{'O', u"لم تُصدَّر شبكة واحدة"_s}, {'T', u"لم تُصدَّر شبكتان"_s}, {'F', u"لم تُصدَّر %1 شبكات"_s}, {'M', u"لم تُصدَّر %1 شبكة"_s},
          {'X', u"لم تُصدَّر %1 شبكة"_s}},
         kArabicNoZero},
        {"cycleCountMessage", [](const AppLocalizations& l, std::int64_t n) { return l.cycleCountMessage(n); },
         {{'O', u"1 cycle"_s}, {'X', u"%1 cycles"_s}}, kEnglishOneOther,
         {{'O', u"دورة واحدة"_s}, {'T', u"دورتان"_s}, {'F', u"%1 دورات"_s}, {'M', u"%1 دورة"_s}, {'X', u"%1 دورة"_s}}, kArabicNoZero},
        {"otherItemsMessage", [](const AppLocalizations& l, std::int64_t n) { return l.otherItemsMessage(n); },
         {{'O', u"Other (1 item)"_s}, {'X', u"Other (%1 items)"_s}}, kEnglishOneOther,
         {{'O', u"أخرى (عنصر واحد)"_s}, {'T', u"أخرى (عنصران)"_s}, {'F', u"أخرى (%1 عناصر)"_s}, {'M', u"أخرى (%1 عنصراً)"_s},
          {'X', u"أخرى (%1 عنصر)"_s}},
         kArabicNoZero},
        {"pendingUpdatesMessage", [](const AppLocalizations& l, std::int64_t n) { return l.pendingUpdatesMessage(n); },
         {{'O', u"1 pending update — installing from Settings is recommended"_s},
          {'X', u"%1 pending updates — installing from Settings is recommended"_s}},
         kEnglishOneOther,
         {{'O', u"تحديث واحد معلّق — يُنصح بالتثبيت من الإعدادات"_s}, {'T', u"تحديثان معلّقان — يُنصح بالتثبيت من الإعدادات"_s},
          {'F', u"%1 تحديثات معلّقة — يُنصح بالتثبيت من الإعدادات"_s}, {'M', u"%1 تحديثاً معلّقاً — يُنصح بالتثبيت من الإعدادات"_s},
          {'X', u"%1 تحديث معلّق — يُنصح بالتثبيت من الإعدادات"_s}},
         kArabicNoZero},
        {"monthCountMessage", [](const AppLocalizations& l, std::int64_t n) { return l.monthCountMessage(n); },
         {{'O', u"1 month"_s}, {'X', u"%1 months"_s}}, kEnglishOneOther,
         {{'O', u"شهر واحد"_s}, {'T', u"شهرين"_s}, {'F', u"%1 أشهر"_s}, {'M', u"%1 شهراً"_s}, {'X', u"%1 شهر"_s}}, kArabicNoZero},
        {"passCountMessage", [](const AppLocalizations& l, std::int64_t n) { return l.passCountMessage(n); },
         {{'O', u"1 pass"_s}, {'X', u"%1 passes"_s}}, kEnglishOneOther,
         {{'O', u"تمريرة واحدة"_s}, {'T', u"تمريرتين"_s}, {'F', u"%1 تمريرات"_s}, {'M', u"%1 تمريرة"_s}, {'X', u"%1 تمريرة"_s}},
         kArabicNoZero},
        {"batteryCountMessage", [](const AppLocalizations& l, std::int64_t n) { return l.batteryCountMessage(n); },
         {{'X', u"%1 batteries in this device"_s}}, kEnglishOtherOnly,
         {{'T', u"بطاريتان في الجهاز"_s}, {'F', u"%1 بطاريات في الجهاز"_s}, {'M', u"%1 بطارية في الجهاز"_s}, {'X', u"%1 بطارية في الجهاز"_s}},
         "XXTFFMMXXXFM"},
        {"runCountMessage", [](const AppLocalizations& l, std::int64_t n) { return l.runCountMessage(n); },
         {{'O', u"1 run"_s}, {'X', u"%1 runs"_s}}, kEnglishOneOther,
         {{'O', u"عملية واحدة"_s}, {'T', u"عمليتان"_s}, {'F', u"%1 عمليات"_s}, {'M', u"%1 عملية"_s}, {'X', u"%1 عملية"_s}}, kArabicNoZero},
        {"fileCountMessage", [](const AppLocalizations& l, std::int64_t n) { return l.fileCountMessage(n); },
         {{'Z', u"no files"_s}, {'O', u"1 file"_s}, {'X', u"%1 files"_s}}, kEnglishWithZero,
         {{'Z', u"لا ملفات"_s}, {'O', u"ملف واحد"_s}, {'T', u"ملفان"_s}, {'F', u"%1 ملفات"_s}, {'M', u"%1 ملفاً"_s}, {'X', u"%1 ملف"_s}},
         kAllArabic},
        {"incompleteNumbersMessage", [](const AppLocalizations& l, std::int64_t n) { return l.incompleteNumbersMessage(n); },
         {{'O', u"The numbers are incomplete: Windows refused to read 1 item"_s},
          {'X', u"The numbers are incomplete: Windows refused to read %1 items"_s}},
         kEnglishOneOther,
         {{'O', u"الأرقام ناقصة: عنصر واحد رفض ويندوز قراءته"_s}, {'T', u"الأرقام ناقصة: عنصران رفض ويندوز قراءتهما"_s},
          {'F', u"الأرقام ناقصة: %1 عناصر رفض ويندوز قراءتها"_s}, {'M', u"الأرقام ناقصة: %1 عنصراً رفض ويندوز قراءتها"_s},
          {'X', u"الأرقام ناقصة: %1 عنصر رفض ويندوز قراءتها"_s}},
         kArabicNoZero},
        {"slotCountMessage", [](const AppLocalizations& l, std::int64_t n) { return l.slotCountMessage(n); },
         {{'X', u"of %1 slots"_s}}, kEnglishOtherOnly,
         {{'O', u"من أصل منفذ واحد"_s}, {'T', u"من أصل منفذين"_s}, {'F', u"من أصل %1 منافذ"_s}, {'M', u"من أصل %1 منفذاً"_s},
          {'X', u"من أصل %1 منفذ"_s}},
         kArabicNoZero},
    };
}

TEST(CountedMessages, EveryMessageInBothLanguagesOverTheCountTable)
{
    const auto& english = lookupAppLocalizations(QLocale(u"en"_s));
    const auto& arabic = lookupAppLocalizations(QLocale(u"ar"_s));
    const auto cases = countedCases();
    ASSERT_EQ(cases.size(), 17u);
    for (const auto& c : cases) {
        for (std::size_t i = 0; i < std::size(kCounts); ++i) {
            const std::int64_t n = kCounts[i];
            const QString expectedEnglish = QString(c.english.at(c.englishPick[i])).replace(u"%1"_s, QString::number(n));
            const QString expectedArabic = QString(c.arabic.at(c.arabicPick[i])).replace(u"%1"_s, QString::number(n));
            EXPECT_EQ(c.call(english, n), expectedEnglish) << c.name << " en " << n;
            EXPECT_EQ(c.call(arabic, n), expectedArabic) << c.name << " ar " << n;
        }
    }
}

TEST(CountedMessages, NumbersAreAsciiWithoutGrouping)
{
    const auto& arabic = lookupAppLocalizations(QLocale(u"ar"_s));
    EXPECT_EQ(arabic.itemCountMessage(12300), u"12300 عنصر"_s);
    EXPECT_EQ(arabic.itemCountMessage(12345), u"12345 عنصراً"_s);
    EXPECT_EQ(lookupAppLocalizations(QLocale(u"en"_s)).itemCountMessage(1234567), u"1234567 items"_s);
}

TEST(Catalogue, LookupByLanguageCodeOnly)
{
    EXPECT_EQ(lookupAppLocalizations(QLocale(u"ar"_s)).localeName(), u"ar"_s);
    EXPECT_EQ(lookupAppLocalizations(QLocale(u"ar_EG"_s)).localeName(), u"ar"_s);
    EXPECT_EQ(lookupAppLocalizations(QLocale(u"en_GB"_s)).localeName(), u"en"_s);
    try {
        lookupAppLocalizations(QLocale(u"fr"_s));
        FAIL() << "French must not load";
    } catch (const UnsupportedLocaleError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(u"AppLocalizations.delegate failed to load unsupported locale \"fr\"."_s))
            << e.what();
    }
}

TEST(Catalogue, DelegateSupportsArabicAndEnglishOnly)
{
    EXPECT_TRUE(AppLocalizationsDelegate::isSupported(QLocale(u"ar_SA"_s)));
    EXPECT_TRUE(AppLocalizationsDelegate::isSupported(QLocale(u"en_US"_s)));
    EXPECT_FALSE(AppLocalizationsDelegate::isSupported(QLocale(u"fr_FR"_s)));
    EXPECT_FALSE(AppLocalizationsDelegate::shouldReload());
    EXPECT_EQ(AppLocalizationsDelegate::load(QLocale(u"en_US"_s)).localeName(), u"en"_s);
}

TEST(Catalogue, ProcessWideCatalogueStartsArabicAndFollowsApplyLocale)
{
    // This test must run before any other test of this program changes the language.
    EXPECT_TRUE(currentAppLocalizations().isArabic());
    EXPECT_EQ(currentLocale().language(), QLocale::Arabic);
    QObject outside;
    EXPECT_TRUE(localizationOf(&outside).isArabic());

    applyLocale(u"en-US"_s);
    EXPECT_FALSE(currentAppLocalizations().isArabic());
    EXPECT_EQ(currentLocale().language(), QLocale::English);
    EXPECT_EQ(localizationOf(nullptr).localeName(), u"en"_s);

    applyLocale(u"de"_s);
    EXPECT_TRUE(currentAppLocalizations().isArabic()) << "an unsupported language falls back to Arabic";
    applyLocale(u"ar"_s);
}

TEST(Catalogue, LocalizationOfFollowsTheWindowsStatedLanguage)
{
    applyLocale(u"ar"_s);
    QObject window;
    window.setProperty(kWindowLocaleProperty, u"en"_s);
    QObject child(&window);
    EXPECT_EQ(localizationOf(&child).localeName(), u"en"_s);
}

TEST(Catalogue, PlainMessagesDifferByLanguage)
{
    EXPECT_EQ(lookupAppLocalizations(QLocale(u"en"_s)).windowTitle(), u"Brenvik — Laptop Diagnostics & Repair"_s);
    EXPECT_EQ(lookupAppLocalizations(QLocale(u"ar"_s)).windowTitle(), u"Brenvik — فاحص وصيانة اللابتوبات"_s);
    EXPECT_EQ(lookupAppLocalizations(QLocale(u"ar"_s)).joinNames({u"a"_s, u"b"_s}), u"a، b"_s);
    EXPECT_EQ(lookupAppLocalizations(QLocale(u"en"_s)).joinNames({u"a"_s, u"b"_s}), u"a, b"_s);
}

} // namespace
} // namespace brenvik

#include "base/app_localizations.h"
#include "history/document_test_support.h"
#include "history/document_locale.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;
using testing::marks;

TEST(DocumentLocale, LanguageAndDirection)
{
    for (const auto& [locale, rightToLeft] : std::initializer_list<std::pair<QString, bool>> { { u"ar"_s, true },
             { u"ar_EG"_s, true }, { u"ar-SA"_s, true }, { u"en"_s, false }, { u"en_US"_s, false }, { u"fa"_s, false },
             { u"arn"_s, false }, { QString(), false } }) {
        EXPECT_EQ(isRightToLeft(locale), rightToLeft) << locale.toStdString();
    }

    const DocumentLocale arabic(u"ar"_s);
    EXPECT_TRUE(arabic.catalogue().isArabic());
    EXPECT_EQ(arabic.textDirection(), Qt::RightToLeft);
    EXPECT_EQ(arabic.textAlign(), Qt::AlignRight | Qt::AlignAbsolute);
    EXPECT_EQ(arabic.cellAlignment(), Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);

    const DocumentLocale english(u"EN-gb"_s);
    EXPECT_FALSE(english.catalogue().isArabic());
    EXPECT_EQ(english.textDirection(), Qt::LeftToRight);
    EXPECT_EQ(english.textAlign(), Qt::AlignLeft | Qt::AlignAbsolute);
    EXPECT_EQ(english.cellAlignment(), Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);

    // Any other language prints in Arabic.
    EXPECT_TRUE(DocumentLocale(u"de"_s).isRightToLeft());
}

TEST(DocumentLocale, LatinRunsInArabicDocuments)
{
    const DocumentLocale arabic(u"ar"_s);
    const struct {
        QString text;
        QString fenced;
    } cases[] = {
        { u"45°م"_s, marks(u"|45°C|"_s) },
        { u"الحرارة 45°م الآن"_s, marks(u"الحرارة |45°C| الآن"_s) },
        { u"صحة 85% — سليم"_s, marks(u"صحة |85%| — سليم"_s) },
        { u"المعالج Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz"_s,
            marks(u"المعالج |Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz|"_s) },
        // A run may not end on a blank, a hyphen or a colon.
        { u"رقم: BV-17 :"_s, marks(u"رقم: |BV-17| :"_s) },
        { u"ab- ج"_s, marks(u"|ab|- ج"_s) },
        // Single characters are runs of their own, with their brackets and quotes.
        { u"صفحة 1 من 2"_s, marks(u"صفحة |1| من |2|"_s) },
        { u"(\"x)\" و"_s, marks(u"|(\"x)\"| و"_s) },
        { u"عن (7) قطع"_s, marks(u"عن |(7)| قطع"_s) },
        // Runs are separated by Arabic letters and never overlap.
        { u"16 GB و8 GB"_s, marks(u"|16 GB| و|8 GB|"_s) },
        { u"بلا أرقام"_s, u"بلا أرقام"_s },
        { QString(), QString() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(arabic.wrapLatinRuns(c.text), c.fenced);
    }
}

TEST(DocumentLocale, EnglishDocumentsLeaveTextsAlone)
{
    const DocumentLocale english(u"en"_s);
    for (const QString& text : { u"45°م"_s, u"16 GB"_s, u"صحة 85% — سليم"_s }) {
        EXPECT_EQ(english.wrapLatinRuns(text), text);
        EXPECT_EQ(english.wrapLtr(text), text);
        EXPECT_EQ(english.fenceCell(text), text);
    }
}

TEST(DocumentLocale, WholeRunsAndCells)
{
    const DocumentLocale arabic(u"ar"_s);
    EXPECT_EQ(arabic.wrapLtr(u"1920 × 1080 @ 60 هرتز"_s), marks(u"|1920 × 1080 @ 60 هرتز|"_s));
    EXPECT_EQ(arabic.wrapLtr(u"72°م"_s), marks(u"|72°C|"_s));

    const struct {
        QString text;
        QString fenced;
    } cells[] = {
        { u"16 GB"_s, marks(u"|16 GB|"_s) },
        { u"16.0 GB — Dual-Channel"_s, marks(u"|16.0 GB — Dual-Channel|"_s) },
        { u"85% · سليم"_s, marks(u"|85%| · سليم"_s) },
        { marks(u"|1920 × 1080 @ غير معروف|"_s), marks(u"|1920 × 1080 @ غير معروف|"_s) },
        { u"-"_s, marks(u"|-|"_s) },
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(arabic.fenceCell(c.text), c.fenced);
    }
}

} // namespace
} // namespace brenvik

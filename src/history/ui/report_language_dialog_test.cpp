#include "base/app_localizations.h"
#include "history/ui/report_language_dialog.h"
#include "testing/test_support.h"

#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;

struct Answer {
    const char* name;
    QString interface;
    // What the technician does with the open dialog.
    std::function<void(ReportLanguageDialog&)> act;
    std::optional<QString> chosen;
};

TEST(ReportLanguageDialog, AnswersByInterfaceLanguageAndChoice)
{
    const Answer answers[] = {
        { "print right away in English", u"en"_s, [](ReportLanguageDialog& d) { d.printButton()->click(); }, u"en"_s },
        { "print right away in Arabic", u"ar"_s, [](ReportLanguageDialog& d) { d.printButton()->click(); }, u"ar"_s },
        { "Arabic report from an English interface", u"en"_s,
            [](ReportLanguageDialog& d) {
                d.segment(u"ar"_s)->click();
                d.printButton()->click();
            },
            u"ar"_s },
        { "English report from an Arabic interface", u"ar"_s,
            [](ReportLanguageDialog& d) {
                d.segment(u"en"_s)->click();
                d.printButton()->click();
            },
            u"en"_s },
        { "changed mind, then cancelled", u"en"_s,
            [](ReportLanguageDialog& d) {
                d.segment(u"ar"_s)->click();
                d.cancelButton()->click();
            },
            std::nullopt },
        { "dismissed with Escape or the close button", u"en"_s, [](ReportLanguageDialog& d) { d.reject(); }, std::nullopt },
    };
    for (const Answer& answer : answers) {
        SCOPED_TRACE(answer.name);
        applyLocale(answer.interface);
        QWidget window;
        auto* page = new QWidget(&window);
        QCoro::Task<std::optional<QString>> asked = showReportLanguageDialog(page);
        auto* dialog = window.findChild<ReportLanguageDialog*>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(dialog->isModal());
        EXPECT_TRUE(dialog->segment(answer.interface)->isChecked());
        EXPECT_EQ(dialog->selectedCode(), answer.interface);
        answer.act(*dialog);
        EXPECT_EQ(testing::await(std::move(asked)), answer.chosen);
    }
    applyLocale(u"ar"_s);
}

TEST(ReportLanguageDialog, TextsFollowTheInterfaceNotTheChoice)
{
    applyLocale(u"en"_s);
    ReportLanguageDialog english(u"en"_s);
    english.segment(u"ar"_s)->click();
    EXPECT_EQ(english.windowTitle(), u"Report language"_s);
    EXPECT_EQ(english.printButton()->text(), u"Print"_s);
    EXPECT_EQ(english.cancelButton()->text(), u"Cancel"_s);
    EXPECT_EQ(english.layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(english.segment(u"ar"_s)->text(), u"العربية"_s);
    EXPECT_EQ(english.segment(u"en"_s)->text(), u"English"_s);

    applyLocale(u"ar"_s);
    ReportLanguageDialog arabic(u"ar"_s);
    EXPECT_EQ(arabic.windowTitle(), u"لغة التقرير"_s);
    EXPECT_EQ(arabic.printButton()->text(), u"طباعة"_s);
    EXPECT_EQ(arabic.cancelButton()->text(), u"إلغاء"_s);
    EXPECT_EQ(arabic.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(arabic.segment(u"en"_s)->text(), u"English"_s);
}

TEST(ReportLanguageDialog, ExactlyOneSegmentIsSelected)
{
    ReportLanguageDialog dialog(u"en"_s);
    QPushButton* arabic = dialog.segment(u"ar"_s);
    QPushButton* english = dialog.segment(u"en"_s);
    english->click();
    EXPECT_TRUE(english->isChecked()) << "pressing the selected segment keeps it selected";
    EXPECT_FALSE(arabic->isChecked());
    arabic->click();
    EXPECT_TRUE(arabic->isChecked());
    EXPECT_FALSE(english->isChecked());
    EXPECT_EQ(dialog.selectedCode(), u"ar"_s);
    EXPECT_EQ(dialog.chosenLocale(), std::nullopt);
}

TEST(ReportLanguageDialog, LeavingTheScreenIsNoAnswer)
{
    QWidget window;
    auto* page = new QWidget(&window);
    QCoro::Task<std::optional<QString>> asked = showReportLanguageDialog(page);
    ASSERT_NE(window.findChild<ReportLanguageDialog*>(), nullptr);
    delete page;
    EXPECT_EQ(testing::await(std::move(asked)), std::nullopt);
}

} // namespace
} // namespace brenvik

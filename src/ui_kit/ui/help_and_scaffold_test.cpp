#include "base/app_localizations.h"
#include "base/app_router.h"
#include "ui_kit/ui/app_bar.h"
#include "ui_kit/ui/details_scaffold.h"
#include "ui_kit/ui/help_sheet.h"
#include "ui_kit/ui/loading_view.h"
#include "ui_kit/ui/no_scan_yet_view.h"
#include "ui_kit/ui/screen_text.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

QStringList headingsOf(const HelpDialog& dialog)
{
    QStringList headings;
    for (const HelpSection* section : dialog.sections()) {
        headings << section->findChildren<ScreenLabel*>().first()->screenText();
    }
    return headings;
}

QString gotItText(const HelpDialog& dialog)
{
    return dialog.findChild<QPushButton*>(QStringLiteral("gotIt"))->text();
}

TEST(HelpSheet, SectionsInOrderInTheScreensLanguage)
{
    QWidget english;
    english.setProperty(kWindowLocaleProperty, QStringLiteral("en"));
    const HelpDialog battery(HelpTopic::battery, &english);
    EXPECT_EQ(headingsOf(battery), (QStringList {"What it does", "When to use it", "Reading the results"}));
    const HelpDialog storage(HelpTopic::storage, &english);
    EXPECT_EQ(headingsOf(storage), (QStringList {"What it does", "When to use it", "Reading the results", "Before you start"}));
    EXPECT_EQ(gotItText(storage), QStringLiteral("Got it"));
    EXPECT_EQ(storage.windowTitle(), QStringLiteral("Storage"));

    QWidget arabic;
    arabic.setProperty(kWindowLocaleProperty, QStringLiteral("ar"));
    const HelpDialog arabicStorage(HelpTopic::storage, &arabic);
    EXPECT_EQ(headingsOf(arabicStorage), (QStringList {"ماذا تفعل", "متى تستخدمها", "كيف تقرأ النتيجة", "قبل أن تبدأ"}));
    EXPECT_EQ(gotItText(arabicStorage), QStringLiteral("فهمت"));
    EXPECT_EQ(arabicStorage.windowTitle(), QStringLiteral("التخزين"));
}

TEST(HelpSheet, OneLineIsAParagraphSeveralAreBullets)
{
    const HelpSection single(QStringLiteral("H"), QStringLiteral("Only one."));
    EXPECT_EQ(single.bulletCount(), 0);
    const HelpSection two(QStringLiteral("H"), QStringLiteral("First\n\nSecond"));
    EXPECT_EQ(two.bulletCount(), 2);
    EXPECT_EQ(two.lines(), (QStringList {"First", "Second"}));
    const HelpSection none(QStringLiteral("H"), QStringLiteral(" \n "));
    EXPECT_EQ(none.bulletCount(), 0);
    EXPECT_TRUE(none.lines().isEmpty());
}

TEST(HelpSheet, TheButtonOpensItsTopicOverTheScreen)
{
    QWidget screen;
    screen.setProperty(kWindowLocaleProperty, QStringLiteral("en"));
    auto* button = new ScreenHelpButton(HelpTopic::diskUsage, &screen);
    EXPECT_EQ(button->toolTip(), QStringLiteral("About this screen"));
    screen.show();
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_NE(button->openSheet(), nullptr);
    EXPECT_TRUE(button->openSheet()->isModal());
    EXPECT_EQ(button->openSheet()->windowTitle(), QStringLiteral("Disk space analysis"));
    button->openSheet()->accept();
}

TEST(HelpSheet, AsTallAsItsTextUpToTheWindow)
{
    for (const int windowHeight : {2000, 520, 380}) {
        SCOPED_TRACE(windowHeight);
        QWidget screen;
        screen.setProperty(kWindowLocaleProperty, QStringLiteral("en"));
        screen.resize(1000, windowHeight);
        HelpDialog sheet(HelpTopic::quickScan, &screen);
        sheet.show();
        QApplication::processEvents();
        EXPECT_LE(sheet.height(), windowHeight - 48);
        const auto* body = sheet.findChild<QScrollArea*>(QStringLiteral("helpSheetBody"));
        ASSERT_NE(body, nullptr);
        if (windowHeight == 2000) {
            EXPECT_EQ(body->verticalScrollBar()->maximum(), 0) << "all of the text shows, with no scrolling";
            EXPECT_LT(sheet.height(), windowHeight - 48) << "and no empty space below it";
            continue;
        }
        // A heading that shows has at least one line of its text showing below it.
        const int shown = body->viewport()->height();
        for (const HelpSection* section : sheet.sections()) {
            const QWidget* heading = section->heading();
            const int top = heading->mapTo(body->viewport(), QPoint(0, 0)).y();
            if (top < shown) {
                EXPECT_GE(shown, top + heading->height() + heading->fontMetrics().lineSpacing())
                    << heading->property("text").toString().toStdString();
            }
        }
    }
}

// A scan holder as the device pages watch it: loading, the held snapshot or
// none, and a scan on request.
struct FakeScan : AsyncHolder<std::optional<int>> {
    int scans = 0;
    void ensureScanned() { ++scans; }
};

const HolderDef<FakeScan> fakeScanHolder {"fakeScan", [](AppContainer&) { return std::make_unique<FakeScan>(); }};

class ScaffoldTest : public ::testing::Test {
protected:
    void SetUp() override { m_screen.setProperty(kWindowLocaleProperty, QStringLiteral("en")); }

    DetailsScaffold<FakeScan>* open()
    {
        auto* scaffold = new DetailsScaffold<FakeScan>(
            m_container, fakeScanHolder, &AppLocalizations::helpTitleBattery, HelpTopic::battery,
            [this](QWidget*, AppContainer&, const int& snapshot) {
                ++m_builds;
                return QList<QWidget*> {new QLabel(QString::number(snapshot))};
            },
            &m_screen);
        m_screen.show();
        return scaffold;
    }

    FakeScan& scan() { return m_container.read(fakeScanHolder); }

    AppContainer m_container;
    QWidget m_screen;
    int m_builds = 0;
};

TEST_F(ScaffoldTest, LoadingThenNoScanThenTheBody)
{
    DetailsScaffold<FakeScan>* page = open();
    EXPECT_EQ(page->body(), DetailsScaffoldFrame::Body::loading);
    EXPECT_EQ(page->loadingView()->message(), QStringLiteral("Loading Battery…"));

    scan().setState(AsyncValue<std::optional<int>>::data(std::nullopt));
    EXPECT_EQ(page->body(), DetailsScaffoldFrame::Body::noScan);
    QTest::mouseClick(page->noScanView()->scanButton(), Qt::LeftButton);
    EXPECT_EQ(scan().scans, 1);

    scan().setState(AsyncValue<std::optional<int>>::data(42));
    EXPECT_EQ(page->body(), DetailsScaffoldFrame::Body::content);
    EXPECT_EQ(m_builds, 1);

    // A re-scan shows the loading view although a snapshot was held.
    scan().setState(AsyncValue<std::optional<int>>::loading());
    EXPECT_EQ(page->body(), DetailsScaffoldFrame::Body::loading);
}

TEST_F(ScaffoldTest, AFailedScanShowsTheNoScanViewNotTheFailure)
{
    DetailsScaffold<FakeScan>* page = open();
    scan().setState(AsyncValue<std::optional<int>>::error(std::make_exception_ptr(std::runtime_error("probe"))));
    EXPECT_EQ(page->body(), DetailsScaffoldFrame::Body::noScan);
}

TEST_F(ScaffoldTest, TitleAndBodyFollowTheLanguage)
{
    scan().setState(AsyncValue<std::optional<int>>::data(7));
    DetailsScaffold<FakeScan>* page = open();
    EXPECT_EQ(page->appBar()->title(), QStringLiteral("Battery"));
    const int before = m_builds;
    m_screen.setProperty(kWindowLocaleProperty, QStringLiteral("ar"));
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(&m_screen, &change);
    EXPECT_EQ(page->appBar()->title(), QStringLiteral("البطارية"));
    EXPECT_EQ(m_builds, before + 1) << "the body is built again in the new language";
}

TEST_F(ScaffoldTest, BackWithNothingBelowGoesHome)
{
    AppRouter router;
    router.go(QStringLiteral("/details/battery"));
    m_screen.setProperty(kWindowRouterProperty, QVariant::fromValue<QObject*>(&router));
    DetailsScaffold<FakeScan>* page = open();
    auto* back = page->appBar()->findChild<QToolButton*>();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->toolTip(), QStringLiteral("Back"));
    m_screen.show();
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(router.location(), QStringLiteral("/"));
}

} // namespace
} // namespace brenvik

#include "cleanup/ui/safe_cleanup_page.h"

#include "base/app_localizations.h"
#include "base/formatters.h"
#include "cleanup/cleaner_fakes_test_support.h"
#include "cleanup/cleaner_notifier.h"
#include "cleanup/recycle_bin.h"
#include "cleanup/ui/cleaner_dialog.h"
#include "cleanup/ui/cleanup_result_view.h"
#include "cleanup/ui/cleanup_tool_cards.h"
#include "cleanup/ui/item_selection_dialog.h"
#include "system/system_test_support.h"
#include "system/win32/recycle_bin.h"
#include "ui_kit/ui/check_box.h"
#include "ui_kit/ui/screen_text.h"
#include "ui_kit/ui/status_chip.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using testing::FakeCleanerMachine;
using testing::fakeJunkScanResult;
using Id = CleanCategoryId;

class CleanerPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedLocale = currentAppLocalizations().localeName();
        applyLocale(QStringLiteral("en"));
        m_window.setProperty(kWindowLocaleProperty, QStringLiteral("en"));
        m_window.resize(1280, 820);
        m_machine->elevated = false;
        m_machine->scanResult = fakeJunkScanResult({ { Id::userTemp, { 10, 20, 30, 40, 50 } }, { Id::crashDumps, { 7 } } });
        m_container.overrideWith(cleanerHolder, [machine = m_machine](AppContainer&) {
            return std::make_unique<CleanerNotifier>(testing::fakeCleanerServices(machine));
        });
    }

    void TearDown() override
    {
        delete m_page;
        m_container.disposeAll();
        applyLocale(m_savedLocale);
    }

    CleanerNotifier& cleaner() { return m_container.read(cleanerHolder); }

    SafeCleanupPage* showPage()
    {
        m_page = new SafeCleanupPage(m_container, &m_window);
        m_page->resize(m_window.size());
        m_window.show();
        m_page->show();
        EXPECT_TRUE(QTest::qWaitFor([this] { return cleaner().state().phase == CleanerPhase::scanned; }, 5000));
        return m_page;
    }

    // The cleaner question open now, if any.
    template <typename Dialog = CleanerDialog> Dialog* openDialog(int waitMs = 2000)
    {
        Dialog* found = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                for (Dialog* dialog : m_window.findChildren<Dialog*>()) {
                    if (dialog->isVisible()) {
                        found = dialog;
                    }
                }
                return found != nullptr;
            },
            waitMs);
        return found;
    }

    static QString textOf(QWidget* dialog)
    {
        QStringList texts;
        for (const ScreenLabel* label : dialog->findChildren<ScreenLabel*>()) {
            texts << label->screenText();
        }
        return texts.join(QLatin1Char('\n'));
    }

    QString transientMessage() const
    {
        const auto* label = m_window.findChild<ScreenLabel*>(QStringLiteral("transientMessage"));
        return label != nullptr ? label->screenText() : QString();
    }

    std::shared_ptr<FakeCleanerMachine> m_machine = std::make_shared<FakeCleanerMachine>();
    AppContainer m_container;
    QWidget m_window;
    QPointer<SafeCleanupPage> m_page;
    QString m_savedLocale;
};

TEST_F(CleanerPageTest, TheFirstVisitScansAndShowsTheStandardRightsNotice)
{
    SafeCleanupPage* page = showPage();
    EXPECT_EQ(m_machine->scans, 1);
    EXPECT_TRUE(page->standardRightsNotice()->isVisibleTo(page));
    EXPECT_EQ(page->tile(Id::windowsTemp)->trailingText(), QStringLiteral("Requires administrator rights"));
    EXPECT_FALSE(page->tile(Id::windowsTemp)->box()->isEnabled());
    EXPECT_FALSE(page->tile(Id::windowsTemp)->box()->isChecked()) << "selected, but not selectable";
    EXPECT_EQ(page->tile(Id::userTemp)->trailingText(), QStringLiteral("150.0 B\n5 items"));
    EXPECT_EQ(page->tile(Id::oldDownloads)->box(), nullptr);
    EXPECT_EQ(page->selectedLabel()->screenText(), QStringLiteral("Selected: 157.0 B in 6 items"));
    // Another page later shows the kept state without scanning again.
    delete m_page;
    new SafeCleanupPage(m_container, &m_window);
    QTest::qWait(50);
    EXPECT_EQ(m_machine->scans, 1);
}

TEST_F(CleanerPageTest, FollowsALanguageSwitchWhileOpen)
{
    SafeCleanupPage* page = showPage();
    auto* cards = page->findChild<CleanupToolCards*>();
    ASSERT_NE(cards, nullptr);
    CategoryTile* tile = page->tile(Id::userTemp);
    EXPECT_EQ(tile->title()->screenText(), QStringLiteral("User temporary files"));
    EXPECT_EQ(cards->recycleBinCard()->title()->screenText(), QStringLiteral("Recycle Bin"));

    m_window.setProperty(kWindowLocaleProperty, QStringLiteral("ar"));
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(&m_window, &change);

    EXPECT_EQ(tile->title()->screenText(), QStringLiteral("ملفات المستخدم المؤقتة"));
    EXPECT_EQ(tile->riskChip()->label(), QStringLiteral("آمن"));
    EXPECT_EQ(cards->recycleBinCard()->title()->screenText(), QStringLiteral("سلة المحذوفات"));
    EXPECT_EQ(cards->recycleBinCard()->button()->text(), QStringLiteral("إفراغ الآن"));
    EXPECT_EQ(cards->card(3)->title()->screenText(), QStringLiteral("تحليل مساحة القرص"));
    EXPECT_EQ(page->cleanNowButton()->text(), QStringLiteral("نظّف الآن"));
    EXPECT_EQ(page->restorePointOption()->text(), QStringLiteral("نقطة استعادة قبل الحذف"));
    // The options made anew still reach the cleaner and keep its state.
    EXPECT_TRUE(page->quarantineOption()->isChecked());
    page->quarantineOption()->box()->click();
    EXPECT_FALSE(cleaner().state().useQuarantine);
    page->quarantineOption()->box()->click();
    EXPECT_TRUE(cleaner().state().useQuarantine);
    EXPECT_TRUE(page->standardRightsNotice()->isVisibleTo(page));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(tile->findChildren<StatusChip*>().size(), 1) << "the chip of the earlier language is gone";

    // The result of a run, shown when the language changes, is shown anew in the new one.
    page->cleanNowButton()->click();
    CleanerDialog* confirm = openDialog();
    ASSERT_NE(confirm, nullptr);
    confirm->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return cleaner().state().phase == CleanerPhase::done; }, 5000));
    ASSERT_NE(page->resultView(), nullptr);
    EXPECT_EQ(page->resultView()->newCleanupButton()->text(), QStringLiteral("تنظيف جديد"));
    m_window.setProperty(kWindowLocaleProperty, QStringLiteral("en"));
    QApplication::sendEvent(&m_window, &change);
    ASSERT_NE(page->resultView(), nullptr);
    EXPECT_EQ(page->resultView()->newCleanupButton()->text(), QStringLiteral("New cleanup"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(page->findChildren<CleanupResultView*>().size(), 1);
}

TEST_F(CleanerPageTest, NothingSelectableDisablesCleanNow)
{
    SafeCleanupPage* page = showPage();
    cleaner().toggleCategory(Id::userTemp);
    cleaner().toggleCategory(Id::crashDumps);
    EXPECT_EQ(page->selectedLabel()->screenText(), QStringLiteral("Selected: 0 B in no items"));
    EXPECT_FALSE(page->cleanNowButton()->isEnabled());
}

TEST_F(CleanerPageTest, ExcludedItemsShowInTheSubtitleAndTheSummary)
{
    SafeCleanupPage* page = showPage();
    cleaner().toggleCategory(Id::crashDumps);
    page->openItems(Id::userTemp);
    auto* dialog = openDialog<ItemSelectionDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->model()->item(0).sizeBytes, 50) << "largest first";
    EXPECT_EQ(dialog->summary()->screenText(), QStringLiteral("Will clean 5 of 5 items (150.0 B)"));
    for (int row : { 0, 1, 2 }) {
        QTest::mouseClick(dialog->list()->viewport(), Qt::LeftButton, {}, dialog->list()->visualRect(dialog->model()->index(row)).center());
    }
    EXPECT_EQ(dialog->summary()->screenText(), QStringLiteral("Will clean 2 of 5 items (30.0 B)"));
    // Escape does not close it; Save selection does.
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());
    dialog->saveButton()->click();
    EXPECT_TRUE(page->tile(Id::userTemp)->subtitle()->screenText().endsWith(QStringLiteral(" — 3 items excluded manually")));
    EXPECT_EQ(page->selectedLabel()->screenText(), QStringLiteral("Selected: 30.0 B in 2 items"));
}

TEST_F(CleanerPageTest, FiftyThousandItemsStayQuickInTheSelection)
{
    m_machine->scanResult = fakeJunkScanResult({ { Id::userTemp, std::vector<std::int64_t>(50000, 1) } });
    SafeCleanupPage* page = showPage();
    QElapsedTimer timer;
    timer.start();
    page->openItems(Id::userTemp);
    auto* dialog = openDialog<ItemSelectionDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->model()->rowCount(), 50000);
    QTest::mouseClick(dialog->list()->viewport(), Qt::LeftButton, {}, dialog->list()->visualRect(dialog->model()->index(0)).center());
    EXPECT_EQ(dialog->summary()->screenText(), QStringLiteral("Will clean 49999 of 50000 items (48.8 KB)"));
    // Generous for a loaded machine; a list of widgets would take minutes.
    EXPECT_LT(timer.elapsed(), 5000);
    dialog->cancelButton()->click();
    EXPECT_FALSE(cleaner().state().exclusions.contains(Id::userTemp)) << "Cancel changes nothing";
}

TEST_F(CleanerPageTest, WithQuarantineOneConfirmationThenTheRun)
{
    SafeCleanupPage* page = showPage();
    page->cleanNowButton()->click();
    CleanerDialog* confirm = openDialog();
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(textOf(confirm).contains(QStringLiteral("6 items (157.0 B) will be moved to quarantine — they can be restored within 7 days.")));
    QTest::keyClick(confirm, Qt::Key_Escape);
    EXPECT_TRUE(confirm->isVisible()) << "only the buttons close it";
    confirm->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return cleaner().state().phase == CleanerPhase::done; }, 5000));
    EXPECT_EQ(m_machine->runs.size(), 1U);
    EXPECT_TRUE(m_machine->runs[0].useQuarantine);
    ASSERT_NE(page->resultView(), nullptr);
    EXPECT_NE(page->resultView()->emptyQuarantineButton(), nullptr);
    EXPECT_NE(page->resultView()->manageQuarantineButton(), nullptr);
}

TEST_F(CleanerPageTest, WithoutQuarantineTheDeletionMustBeAcknowledged)
{
    SafeCleanupPage* page = showPage();
    page->quarantineOption()->setChecked(false);
    ASSERT_FALSE(cleaner().state().useQuarantine);
    page->cleanNowButton()->click();
    CleanerDialog* confirm = openDialog();
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(textOf(confirm).contains(QStringLiteral("will be deleted permanently — this cannot be undone.")));
    confirm->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !confirm->isVisible(); }, 2000));
    CleanerDialog* permanent = openDialog();
    ASSERT_NE(permanent, nullptr);
    ASSERT_NE(permanent, confirm);
    EXPECT_FALSE(permanent->confirmButton()->isEnabled());
    permanent->acknowledgeBox()->setChecked(true);
    EXPECT_TRUE(permanent->confirmButton()->isEnabled());
    permanent->acknowledgeBox()->setChecked(false);
    EXPECT_FALSE(permanent->confirmButton()->isEnabled());
    permanent->cancelButton()->click();
    QTest::qWait(50);
    EXPECT_TRUE(m_machine->runs.empty());
    EXPECT_EQ(cleaner().state().phase, CleanerPhase::scanned);
}

TEST_F(CleanerPageTest, ARefusedRestorePointAsksAndCancelLeavesEverything)
{
    SafeCleanupPage* page = showPage();
    page->restorePointOption()->setChecked(true);
    page->quarantineOption()->setChecked(false);
    m_machine->restorePoint = { RestorePointStatus::frequencyLimit };
    page->cleanNowButton()->click();
    QPointer<CleanerDialog> confirm = openDialog();
    ASSERT_NE(confirm, nullptr);
    confirm->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return confirm.isNull() || !confirm->isVisible(); }, 2000));
    QPointer<CleanerDialog> permanent = openDialog();
    ASSERT_NE(permanent, nullptr);
    ASSERT_NE(permanent->acknowledgeBox(), nullptr);
    permanent->acknowledgeBox()->setChecked(true);
    permanent->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return permanent.isNull() || !permanent->isVisible(); }, 2000));
    CleanerDialog* question = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        question = openDialog(10);
        return question != nullptr && question != permanent && textOf(question).contains(QStringLiteral("No restore point"));
    }, 3000));
    const QString text = textOf(question);
    EXPECT_TRUE(text.contains(QStringLiteral("Windows refuses to create a new point within 24 hours of the last one.")));
    EXPECT_TRUE(text.contains(QStringLiteral("the deletion is permanent and cannot be undone"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("can be undone, but"))) << "no undo is promised without quarantine";
    question->cancelButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return cleaner().state().phase == CleanerPhase::scanned; }, 2000));
    EXPECT_TRUE(m_machine->runs.empty());
}

TEST_F(CleanerPageTest, APageClosedDuringTheRestorePointQuestionTouchesNothing)
{
    SafeCleanupPage* page = showPage();
    page->restorePointOption()->setChecked(true);
    m_machine->restorePoint = { RestorePointStatus::protectionOff };
    page->cleanNowButton()->click();
    openDialog()->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_machine->restorePoints == 1; }, 2000));
    CleanerDialog* question = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        question = openDialog(10);
        return question != nullptr && textOf(question).contains(QStringLiteral("can be undone"));
    }, 3000));
    delete m_page;
    ASSERT_TRUE(QTest::qWaitFor([this] { return cleaner().state().phase == CleanerPhase::scanned; }, 2000));
    EXPECT_TRUE(m_machine->runs.empty());
}

TEST_F(CleanerPageTest, TheRecycleBinAnswers)
{
    std::vector<std::int64_t> calls;
    std::int64_t answer = 0;
    m_container.overrideInstance(recycleBinHolder, std::make_unique<RecycleBinAccess>(RecycleBinAccess { [&] {
        calls.push_back(answer);
        return win32::isRecycleBinEmptied(answer);
    } }));
    SafeCleanupPage* page = showPage();
    auto* cards = page->findChild<CleanupToolCards*>();
    ASSERT_NE(cards, nullptr);

    cards->recycleBinCard()->button()->click();
    CleanerDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->cancelButton()->click();
    QTest::qWait(50);
    EXPECT_TRUE(calls.empty()) << "Cancel calls nothing";
    EXPECT_EQ(transientMessage(), QString());

    const std::pair<std::int64_t, QString> cases[] = {
        { 0, QStringLiteral("Recycle Bin emptied") },
        { static_cast<std::int32_t>(0x8000FFFFU), QStringLiteral("Recycle Bin emptied") },
        { 0x8000FFFFLL, QStringLiteral("Recycle Bin emptied") },
        { static_cast<std::int32_t>(0x80004005U), QStringLiteral("Could not empty the Recycle Bin") },
    };
    for (const auto& [result, message] : cases) {
        answer = result;
        cards->recycleBinCard()->button()->click();
        openDialog()->confirmButton()->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return transientMessage() == message; }, 3000)) << result << " " << transientMessage().toStdString();
        for (QWidget* old : m_window.findChildren<QWidget*>(QStringLiteral("transientMessage"))) {
            delete old;
        }
    }
    EXPECT_EQ(calls.size(), 4U);
}

} // namespace
} // namespace brenvik

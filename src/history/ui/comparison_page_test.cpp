#include "history/ui/comparison_page.h"
#include "history/inventory_test_support.h"
#include "history/ui/history_pages_test_support.h"
#include "history/ui/history_parts.h"
#include "history/ui/print_test_support.h"
#include "history/ui/repair_certificate_printing.h"
#include "system/probe_errors.h"
#include "ui_kit/ui/busy_button.h"

#include <QComboBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;

using testing::inventory::kGiB;

// Stored sessions keep whole seconds.
const QDateTime kAfter = QDateTime::fromSecsSinceEpoch(1'733'912'345);
const QDateTime kBefore = kAfter.addDays(-45);

ScanSummary machine(std::int64_t score, const QString& grade, std::int64_t ramBytes)
{
    ScanSummary s;
    s.manufacturer = u"HP"_s;
    s.model = u"EliteBook 840 G5"_s;
    s.cpuName = u"Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz"_s;
    s.score = score;
    s.gradeLabel = grade;
    s.ramTotalBytes = ramBytes;
    return s;
}

class ComparisonPageTest : public testing::HistoryScreenTest {
protected:
    // An upgrade from 8 to 16 GB between two visits.
    void recordTwoVisits()
    {
        addDevice(u"m"_s, u"HP"_s, u"EliteBook 840 G5"_s, kAfter);
        addSession(u"before"_s, u"m"_s, kBefore, machine(48, u"D"_s, 8 * kGiB), u"Nadia Haddad"_s);
        addSession(u"after"_s, u"m"_s, kAfter, machine(86, u"B+"_s, 16 * kGiB));
    }

    ComparisonPage* showComparison(const QString& id = u"m"_s)
    {
        ComparisonPage* page = show<ComparisonPage>(id);
        waitUntil([page] { return page->body() != HistoryPageFrame::Body::loading; });
        return page;
    }
};

TEST_F(ComparisonPageTest, TwoSessionsOldestBeforeNewestAfter)
{
    recordTwoVisits();
    ComparisonPage* page = showComparison();
    ASSERT_EQ(page->body(), HistoryPageFrame::Body::data);
    ASSERT_NE(page->beforePicker(), nullptr);
    EXPECT_EQ(page->beforePicker()->count(), 2);
    EXPECT_EQ(page->beforePicker()->currentIndex(), 1);
    EXPECT_EQ(page->afterPicker()->currentIndex(), 0);
    EXPECT_EQ(page->afterPicker()->itemText(0), u"2024/12/11 "_s + kAfter.toString(u"HH:mm"_s) + u" · 86/100"_s);

    const QStringList texts = textsOf(*page);
    for (const QString& expected : { u"Before · 48/100"_s, u"After · 86/100"_s, u"+38"_s,
             u"Hardware changed between the two scans — verify the device link"_s, u"• Memory: 8 GB → 16 GB (upgrade)"_s,
             u"Comparison table"_s, u"Overall score"_s, u"48/100 (D)  →  86/100 (B+)"_s, u"Difference: +38 points"_s,
             u"Memory size"_s, u"8 GB  →  16 GB"_s, u"Memory upgrade"_s }) {
        EXPECT_TRUE(texts.contains(expected)) << expected.toStdString() << "\n" << texts.join(u'|').toStdString();
    }
    EXPECT_EQ(page->findChild<ScoreSummaryCard*>()->color(), QColor(0x16, 0xA3, 0x4A));
    EXPECT_EQ(page->findChildren<ComparisonRowCard*>().size(), 2);

    // The newer session is the current "After": picking it as "Before" changes nothing.
    emit page->beforePicker()->activated(0);
    EXPECT_EQ(page->choice().beforeIndex(), std::nullopt);
    EXPECT_EQ(page->beforePicker()->currentIndex(), 1);
}

TEST_F(ComparisonPageTest, ArabicHardwareLineKeepsEachSizeInOrder)
{
    recordTwoVisits();
    m_window.setProperty(kWindowLocaleProperty, u"ar"_s);
    ComparisonPage* page = showComparison();
    ASSERT_NE(page->findChild<HardwareChangeBox*>(), nullptr);
    const QStringList texts = textsOf(*page->findChild<HardwareChangeBox*>());
    const auto line = std::find_if(texts.begin(), texts.end(), [](const QString& t) { return t.startsWith(u"• الذاكرة: "_s); });
    ASSERT_NE(line, texts.end()) << texts.join(u'|').toStdString();
    // Unfenced, "8 GB" beside Arabic words reads "GB 8".
    const QChar mark(0x200E);
    EXPECT_TRUE(line->contains(mark + u"8 GB"_s + mark)) << line->toStdString();
    EXPECT_TRUE(line->contains(mark + u"16 GB"_s + mark)) << line->toStdString();
}

TEST_F(ComparisonPageTest, ChoicesFollowTheLiveListAndSameMemoryHasNoBox)
{
    recordTwoVisits();
    ComparisonPage* page = showComparison();
    // A third scan joins the pickers at once; the unset choice keeps meaning
    // the oldest against the newest.
    addSession(u"newest"_s, u"m"_s, kAfter.addDays(1), machine(86, u"B+"_s, 16 * kGiB));
    waitUntil([page] { return page->beforePicker() != nullptr && page->beforePicker()->count() == 3; });
    EXPECT_EQ(page->beforePicker()->currentIndex(), 2);
    EXPECT_EQ(page->afterPicker()->currentIndex(), 0);

    // The two newest: equal memory, equal scores.
    emit page->beforePicker()->activated(1);
    settle();
    EXPECT_EQ(page->choice().beforeIndex(), 1);
    EXPECT_EQ(page->choice().afterIndex(), 0);
    EXPECT_EQ(page->findChild<HardwareChangeBox*>(), nullptr);
    EXPECT_TRUE(textsOf(*page).contains(u"+0"_s));
    EXPECT_EQ(page->findChild<ScoreSummaryCard*>()->color(), QColor(0x64, 0x74, 0x8B));
}

TEST_F(ComparisonPageTest, FewerThanTwoSessionsLeadBackToTheQuickScan)
{
    addDevice(u"m"_s, u"HP"_s, u"EliteBook"_s, kAfter);
    addSession(u"only"_s, u"m"_s, kAfter, machine(70, u"B"_s, 8 * kGiB));
    ComparisonPage* page = showComparison();
    ASSERT_EQ(page->body(), HistoryPageFrame::Body::empty);
    EXPECT_TRUE(textsOf(*page).contains(u"You need at least two scans of the same machine"_s));
    m_router.push(u"/history/m/compare"_s);
    auto* scan = page->findChild<EmptyStateView*>()->findChild<QPushButton*>();
    ASSERT_NE(scan, nullptr);
    EXPECT_EQ(scan->text(), u"Go to quick scan"_s);
    scan->click();
    EXPECT_EQ(m_router.location(), u"/"_s);
    EXPECT_EQ(m_router.stack().size(), 1u);
}

TEST_F(ComparisonPageTest, PrintHandsOverThePairAndSaysWhenItFails)
{
    recordTwoVisits();
    ComparisonPage* page = showComparison();
    std::optional<CertificateRequest> asked;
    std::vector<bool> busyDuring;
    page->setCertificatePrinter([&](QWidget*, BusyFlag busy, CertificateRequest request) -> QCoro::Task<void> {
        busy(true);
        busyDuring.push_back(page->isBusy());
        busyDuring.push_back(page->printButton()->isEnabled());
        asked = std::move(request);
        busy(false);
        co_return;
    });
    page->printButton()->click();
    waitUntil([&asked] { return asked.has_value(); });
    EXPECT_EQ(asked->deviceId, u"m"_s);
    EXPECT_EQ(asked->beforeSession.id, u"before"_s);
    EXPECT_EQ(asked->afterSession.id, u"after"_s);
    EXPECT_EQ(asked->before.score, 48);
    EXPECT_EQ(asked->after.score, 86);
    EXPECT_EQ(asked->result.hardwareChanges.size(), 1u);
    EXPECT_EQ(busyDuring, (std::vector<bool> { true, false }));
    EXPECT_FALSE(page->isBusy());
    const auto message = [this] { return m_window.findChild<ScreenLabel*>(u"transientMessage"_s); };
    EXPECT_EQ(message(), nullptr) << "a certificate that went out needs no word";

    page->setCertificatePrinter([](QWidget*, BusyFlag busy, CertificateRequest) -> QCoro::Task<void> {
        busy(true);
        throw FileSystemError("the PDF could not be saved: /read-only/certificate.pdf: Permission denied");
        co_return;
    });
    page->printButton()->click();
    waitUntil([&message] { return message() != nullptr; });
    EXPECT_EQ(message()->screenText(), u"The certificate could not be printed or saved."_s);
}

// ---- The print flow itself, on the program's window.

class CertificatePrinting : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppDatabase& db = screen.container().read(historyStoreHolder).database();
        DevicesCompanion device = DevicesCompanion::insert(
            u"m"_s, u"9f2c61d07ab34e5f8812c0de77aa55bb9f2c61d07ab34e5f8812c0de77aa55bb"_s, kBefore, kAfter);
        testing::await(insertDevice(db, device));
        request.deviceId = u"m"_s;
        request.before = machine(72, u"B"_s, 8 * kGiB);
        request.after = machine(65, u"C"_s, 8 * kGiB);
        request.result = compareScans(request.before, request.after);
        request.beforeSession.startedAt = kBefore;
        request.beforeSession.customerName = u"Nadia Haddad"_s;
        request.afterSession.startedAt = kAfter;
        request.afterSession.deviceId = u"m"_s;
    }

    QCoro::Task<void> print(testing::FakePrintStep& step)
    {
        const BusyFlag busy = [this](bool on) { flags.push_back(on); };
        return printRepairCertificate(screen.page, screen.container(), busy, request, step.step(), testing::binDir());
    }

    testing::PrintScreen screen;
    CertificateRequest request;
    std::vector<bool> flags;
};

TEST_F(CertificatePrinting, ChosenLanguageShopAndDeviceReachThePrintout)
{
    screen.storeShop(u"Al Amin Repairs"_s, u"+971 4 555 0101"_s);
    QTemporaryDir folder;
    testing::FakePrintStep step { true, folder.filePath(u"certificate.pdf"_s) };
    applyLocale(u"ar"_s);
    QCoro::Task<void> printing = print(step);
    ReportLanguageDialog* dialog = screen.languageDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(flags.empty()) << "not busy while the question is open";
    dialog->segment(u"en"_s)->click();
    dialog->printButton()->click();
    testing::await(std::move(printing));

    EXPECT_EQ(flags, (std::vector<bool> { true, false }));
    ASSERT_EQ(step.calls, 1);
    QProcess text;
    text.start(u"pdftotext"_s, { u"-enc"_s, u"UTF-8"_s, folder.filePath(u"certificate.pdf"_s), u"-"_s });
    ASSERT_TRUE(text.waitForFinished(30000));
    // Ligatures ("ﬁ") read back as their letters.
    const QString printed = QString::fromUtf8(text.readAllStandardOutput()).normalized(QString::NormalizationForm_KC).simplified();
    // The number of a stored session counts its whole second.
    for (const QString& part : { u"Al Amin Repairs"_s, u"Certificate No.: BVC-1733912345000"_s, u"Customer: Nadia Haddad"_s,
             u"HP EliteBook 840 G5"_s, u"-7"_s, u"Page 1 of 1"_s }) {
        EXPECT_TRUE(printed.contains(part)) << part.toStdString() << "\n" << printed.toStdString();
    }
}

TEST_F(CertificatePrinting, NothingHappensWithoutAnAnswerOrAScreen)
{
    {
        testing::FakePrintStep step;
        QCoro::Task<void> printing = print(step);
        screen.languageDialog()->cancelButton()->click();
        testing::await(std::move(printing));
        EXPECT_EQ(step.calls, 0);
        EXPECT_TRUE(flags.empty());
    }
    {
        testing::FakePrintStep step;
        QCoro::Task<void> printing = print(step);
        delete screen.page;
        screen.page = nullptr;
        testing::await(std::move(printing));
        EXPECT_EQ(step.calls, 0);
        EXPECT_TRUE(flags.empty());
    }
}

TEST_F(CertificatePrinting, FailuresClearTheBusyFlagAndReachTheCaller)
{
    testing::FakePrintStep unwritable { true, u"/nonexistent-brenvik-folder/certificate.pdf"_s };
    QCoro::Task<void> printing = print(unwritable);
    screen.languageDialog()->printButton()->click();
    EXPECT_THROW(testing::await(std::move(printing)), FileSystemError);
    EXPECT_EQ(flags, (std::vector<bool> { true, false }));

    // The screen going while the certificate is made: busy stays as the screen left it.
    flags.clear();
    testing::FakePrintStep step;
    QCoro::Task<void> gone = print(step);
    QWidget* page = screen.page;
    QObject::connect(screen.languageDialog(), &QDialog::accepted, page, [page] { page->deleteLater(); });
    screen.languageDialog()->printButton()->click();
    testing::await(std::move(gone));
    EXPECT_EQ(step.calls, 0);
    EXPECT_EQ(std::count(flags.begin(), flags.end(), false), 0);
}

TEST_F(CertificatePrinting, NeedsTheProgramsWindow)
{
    QWidget lonely;
    const BusyFlag busy = [this](bool on) { flags.push_back(on); };
    EXPECT_THROW(testing::await(printRepairCertificate(&lonely, busy, request)), std::logic_error);
    EXPECT_TRUE(flags.empty());
}

} // namespace
} // namespace brenvik

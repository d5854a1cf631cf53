#include "base/app_localizations.h"
#include "base/window_container.h"
#include "data/database_test_support.h"
#include "data/settings_store.h"
#include "data/shop_profile.h"
#include "history/document_layout.h"
#include "history/inspection_report.h"
#include "history/ui/inspection_report_printing.h"
#include "history/ui/print_or_share.h"
#include "history/ui/print_test_support.h"
#include "history/ui/report_language_dialog.h"
#include "hwtest/interactive_test_results.h"
#include "system/probe_errors.h"
#include "testing/test_support.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QWidget>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;
using testing::FakePrintStep;
using testing::PrintScreen;

QString pdfText(const QString& path)
{
    QProcess process;
    process.start(u"pdftotext"_s, { u"-enc"_s, u"UTF-8"_s, path, u"-"_s });
    EXPECT_TRUE(process.waitForFinished(30000));
    return QString::fromUtf8(process.readAllStandardOutput()).simplified();
}

InspectionReportInput sampleInput()
{
    InspectionReportInput input;
    input.locale = u"en"_s;
    input.number = u"BV-42"_s;
    input.takenAt = QDateTime::fromMSecsSinceEpoch(42, QTimeZone::utc());
    input.summary.cpuName = u"Intel(R) Core(TM) i5-8250U"_s;
    return input;
}

struct CountedLayout {
    int calls = 0;
    InspectionReportInput input = sampleInput();
    QString programFolder = testing::binDir();

    DocumentLayoutCallback callback()
    {
        return [this](QPagedPaintDevice& device) {
            ++calls;
            return layoutInspectionReport(device, input, programFolder);
        };
    }
};

TEST(PrintOrShare, SavesThePdfTheTechnicianPicked)
{
    QTemporaryDir folder;
    FakePrintStep print { true, folder.filePath(u"report.pdf"_s) };
    CountedLayout layout;
    testing::await(printOrShare(nullptr, layout.callback(), print.step()));
    EXPECT_EQ(print.calls, 1);
    EXPECT_EQ(layout.calls, 1);
    const QString text = pdfText(folder.filePath(u"report.pdf"_s));
    EXPECT_TRUE(text.contains(u"Report No.: BV-42"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Intel(R) Core(TM) i5-8250U"_s)) << text.toStdString();
    // Exactly the document's own bytes.
    QFile saved(folder.filePath(u"report.pdf"_s));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().startsWith("%PDF-"));
}

TEST(PrintOrShare, CancelledDialogDoesNothing)
{
    QTemporaryDir folder;
    FakePrintStep print { false, folder.filePath(u"report.pdf"_s) };
    CountedLayout layout;
    testing::await(printOrShare(nullptr, layout.callback(), print.step()));
    EXPECT_EQ(layout.calls, 0);
    EXPECT_FALSE(QFile::exists(folder.filePath(u"report.pdf"_s)));
}

TEST(PrintOrShare, FailuresReachTheCaller)
{
    // A folder that does not exist: nothing is written and the caller hears of it.
    FakePrintStep unwritable { true, u"/nonexistent-brenvik-folder/report.pdf"_s };
    CountedLayout layout;
    EXPECT_THROW(testing::await(printOrShare(nullptr, layout.callback(), unwritable.step())), FileSystemError);

    // A document that cannot be built leaves the file the technician picked as it was.
    QTemporaryDir folder;
    const QString existing = folder.filePath(u"old.pdf"_s);
    QFile old(existing);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("earlier report");
    old.close();
    QTemporaryDir noAssets;
    FakePrintStep overwrite { true, existing };
    CountedLayout withoutFonts;
    withoutFonts.programFolder = noAssets.path();
    EXPECT_THROW(testing::await(printOrShare(nullptr, withoutFonts.callback(), overwrite.step())), PathNotFoundError);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "earlier report");
}

DeviceSnapshot scannedAt(qint64 milliseconds)
{
    DeviceSnapshot snapshot;
    snapshot.takenAt = QDateTime::fromMSecsSinceEpoch(milliseconds, QTimeZone::utc());
    snapshot.system.manufacturer = u"LENOVO"_s;
    snapshot.system.model = u"20W000T9US"_s;
    return snapshot;
}

TEST(PrintInspectionReport, ChosenLanguageShopAndTallyReachThePrintout)
{
    PrintScreen screen;
    screen.storeShop(u"Al Amin Repairs"_s, u"+971 4 555 0101"_s);
    // Two hands-on tests judged: the only scored part of this scan, so the score is their share.
    auto& results = screen.container().read(interactiveTestResultsHolder);
    recordInteractiveResult(results, InteractiveTestId::keyboard, 0, QString(), TestVerdict::passed);
    recordInteractiveResult(results, InteractiveTestId::camera, 1, u"no picture"_s, TestVerdict::failed);

    QTemporaryDir folder;
    FakePrintStep print { true, folder.filePath(u"out.pdf"_s) };
    applyLocale(u"ar"_s);
    QCoro::Task<void> printing = printInspectionReport(screen.page, screen.container(), scannedAt(1733912345678), print.step(), testing::binDir());
    ReportLanguageDialog* dialog = screen.languageDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->segment(u"en"_s)->click();
    dialog->printButton()->click();
    testing::await(std::move(printing));

    ASSERT_EQ(print.calls, 1);
    const QString text = pdfText(folder.filePath(u"out.pdf"_s));
    for (const QString& part : { u"Al Amin Repairs"_s, u"+971 4 555 0101"_s, u"Report No.: BV-1733912345678"_s,
             u"2024/12/11 10:19"_s, u"LENOVO 20W000T9US"_s, u"50/100"_s, u"Poor"_s, u"Page 1 of 1"_s }) {
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
    }
}

TEST(PrintInspectionReport, NothingIsPrintedWithoutAnAnswerOrAScreen)
{
    {
        PrintScreen screen;
        FakePrintStep print;
        QCoro::Task<void> printing = printInspectionReport(screen.page, screen.container(), scannedAt(1), print.step(), testing::binDir());
        ASSERT_NE(screen.languageDialog(), nullptr);
        screen.languageDialog()->cancelButton()->click();
        testing::await(std::move(printing));
        EXPECT_EQ(print.calls, 0);
    }
    {
        PrintScreen screen;
        FakePrintStep print;
        QCoro::Task<void> printing = printInspectionReport(screen.page, screen.container(), scannedAt(1), print.step(), testing::binDir());
        ASSERT_NE(screen.languageDialog(), nullptr);
        delete screen.page;
        testing::await(std::move(printing));
        EXPECT_EQ(print.calls, 0);
    }
    {
        // The page goes while the shop's details are still loading.
        PrintScreen screen;
        FakePrintStep print;
        QCoro::Task<void> printing = printInspectionReport(screen.page, screen.container(), scannedAt(1), print.step(), testing::binDir());
        QWidget* page = screen.page;
        QObject::connect(screen.languageDialog(), &QDialog::accepted, page, [page] { page->deleteLater(); });
        screen.languageDialog()->printButton()->click();
        testing::await(std::move(printing));
        EXPECT_EQ(print.calls, 0);
    }
}

TEST(PrintInspectionReport, NeedsTheProgramsWindow)
{
    QWidget lonely;
    EXPECT_THROW(testing::await(printInspectionReport(&lonely, scannedAt(1))), std::logic_error);
}

} // namespace
} // namespace brenvik

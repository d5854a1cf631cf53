#include "history/ui/inspection_report_printing.h"

#include "base/window_container.h"
#include "data/shop_profile.h"
#include "history/inspection_report.h"
#include "history/ui/report_language_dialog.h"
#include "hwtest/interactive_test_results.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <stdexcept>

namespace brenvik {

QCoro::Task<void> printInspectionReport(QWidget* context, DeviceSnapshot snapshot)
{
    AppContainer* container = containerOf(context);
    if (container == nullptr) {
        throw std::logic_error("printInspectionReport: the screen is not shown in the program's window");
    }
    const PrintDialogStep ask = showPrintDialog;
    co_await printInspectionReport(context, *container, std::move(snapshot), ask, QCoreApplication::applicationDirPath());
}

QCoro::Task<void> printInspectionReport(
    QWidget* context, AppContainer& container, DeviceSnapshot snapshot, PrintDialogStep ask, QString programFolder)
{
    const QPointer<QWidget> screen(context);
    const std::optional<QString> locale = co_await showReportLanguageDialog(context);
    if (!locale || screen.isNull()) {
        co_return;
    }
    ShopProfileNotifier& shop = container.read(shopProfileHolder);
    co_await waitForShopProfile(shop);
    if (screen.isNull()) {
        co_return;
    }
    const InteractiveTestTally tally = countInteractiveResults(container.read(interactiveTestResultsHolder).value());
    InspectionReportInput input;
    input.locale = *locale;
    input.number = inspectionReportNumber(snapshot.takenAt);
    input.takenAt = snapshot.takenAt;
    input.letterhead = ShopLetterhead::fromProfile(shop.state());
    input.summary = buildScanSummary(snapshot, tally);
    const DocumentLayoutCallback layout
        = [input, programFolder](QPagedPaintDevice& device) { return layoutInspectionReport(device, input, programFolder); };
    co_await printOrShare(screen, layout, ask);
}

} // namespace brenvik

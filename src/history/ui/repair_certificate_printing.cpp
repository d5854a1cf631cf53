#include "history/ui/repair_certificate_printing.h"

#include "base/window_container.h"
#include "data/shop_profile.h"
#include "history/device_by_id.h"
#include "history/repair_certificate.h"
#include "history/ui/report_language_dialog.h"

#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QPointer>
#include <QWidget>

#include <stdexcept>

namespace brenvik {

namespace {

// The device row once its holder has answered; its failure is thrown.
QCoro::Task<std::optional<Device>> deviceRow(DeviceByIdHolder& holder)
{
    // Watched for the wait, so that the holder reads even when no page does.
    const HolderWatch watch = holder.watch();
    QPointer<DeviceByIdHolder> alive(&holder);
    while (alive && holder.state().isLoading()) {
        co_await qCoro(static_cast<Holder*>(&holder), &Holder::changed);
    }
    if (!alive) {
        throw std::runtime_error("the device row's holder went away while it was read");
    }
    if (holder.state().hasError()) {
        std::rethrow_exception(holder.state().error());
    }
    co_return holder.state().value();
}

} // namespace

QCoro::Task<void> printRepairCertificate(QWidget* context, BusyFlag busy, CertificateRequest request)
{
    AppContainer* container = containerOf(context);
    if (container == nullptr) {
        throw std::logic_error("printRepairCertificate: the screen is not shown in the program's window");
    }
    const PrintDialogStep ask = showPrintDialog;
    co_await printRepairCertificate(
        context, *container, std::move(busy), std::move(request), ask, QCoreApplication::applicationDirPath());
}

QCoro::Task<void> printRepairCertificate(QWidget* context, AppContainer& container, BusyFlag busy, CertificateRequest request,
    PrintDialogStep ask, QString programFolder)
{
    const QPointer<QWidget> screen(context);
    const std::optional<QString> locale = co_await showReportLanguageDialog(context);
    if (!locale || screen.isNull()) {
        co_return;
    }
    busy(true);
    try {
        ShopProfileNotifier& shop = container.read(shopProfileHolder);
        co_await waitForShopProfile(shop);
        const std::optional<Device> device = co_await deviceRow(container.read(deviceByIdHolder, request.deviceId));
        if (screen.isNull()) {
            co_return;
        }
        RepairCertificateInput input;
        input.locale = *locale;
        input.letterhead = ShopLetterhead::fromProfile(shop.state());
        input.number = repairCertificateNumber(request.afterSession.startedAt);
        input.fingerprintText = certificateFingerprintText(device, request.afterSession.deviceId);
        input.customerName = certificateCustomerName(request.beforeSession, request.afterSession);
        input.before = std::move(request.before);
        input.beforeStartedAt = request.beforeSession.startedAt;
        input.after = std::move(request.after);
        input.afterStartedAt = request.afterSession.startedAt;
        input.result = std::move(request.result);
        const DocumentLayoutCallback layout
            = [input, programFolder](QPagedPaintDevice& paper) { return layoutRepairCertificate(paper, input, programFolder); };
        co_await printOrShare(screen, layout, ask);
    } catch (...) {
        if (!screen.isNull()) {
            busy(false);
        }
        throw;
    }
    if (!screen.isNull()) {
        busy(false);
    }
}

} // namespace brenvik

#include "history/ui/print_or_share.h"

#include "system/probe_errors.h"

#include <QCoro/QCoroSignal>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>

namespace brenvik {

QCoro::Task<bool> showPrintDialog(QPrinter& printer, QWidget* parent)
{
    QPointer<QPrintDialog> dialog = new QPrintDialog(&printer, parent != nullptr ? parent->window() : nullptr);
    dialog->setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog->open();
    const auto result = co_await qCoro(dialog.data(), &QDialog::finished);
    if (dialog) {
        dialog->deleteLater();
    }
    co_return result == QDialog::Accepted;
}

QCoro::Task<void> printOrShare(QWidget* context, DocumentLayoutCallback layout, PrintDialogStep ask)
{
    QPrinter printer(QPrinter::HighResolution);
    // The document brings its own margins; the page is used from its corner.
    printer.setFullPage(true);
    if (!co_await ask(printer, context)) {
        co_return;
    }
    const QString fileName = printer.outputFileName();
    if (printer.outputFormat() != QPrinter::PdfFormat || fileName.isEmpty()) {
        co_await layout(printer);
        co_return;
    }
    const QByteArray pdf = co_await renderPdf(layout);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit()) {
        throw FileSystemError("the PDF could not be saved: " + fileName.toStdString() + ": " + file.errorString().toStdString());
    }
}

} // namespace brenvik

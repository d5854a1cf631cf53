#pragma once

#include "history/document_layout.h"

#include <QCoro/QCoroTask>

#include <functional>

class QPrinter;
class QWidget;

namespace brenvik {

// Lets the technician set up `printer`; true when the job should go ahead.
using PrintDialogStep = std::function<QCoro::Task<bool>(QPrinter& printer, QWidget* parent)>;

// Qt's print dialog over the window of `parent`, saving to a PDF file offered too.
QCoro::Task<bool> showPrintDialog(QPrinter& printer, QWidget* parent);

// Asks where the document goes and sends it there: a PDF file the technician
// picked gets the document's own PDF bytes, written whole or not at all; any
// printer gets the document laid out onto its pages. Nothing happens when the
// dialog is cancelled. Failures (the file cannot be written, the printer
// refuses the job) reach the caller.
QCoro::Task<void> printOrShare(QWidget* context, DocumentLayoutCallback layout, PrintDialogStep ask = showPrintDialog);

} // namespace brenvik

#pragma once

#include "data/history_records.h"
#include "history/scan_comparison.h"
#include "history/ui/print_or_share.h"
#include "scan/scan_summary.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

class QWidget;

namespace brenvik {

class AppContainer;

// The pair of scans a certificate is printed for, as the comparison screen holds it.
struct CertificateRequest {
    // The comparison screen's device.
    QString deviceId;
    ComparisonResult result;
    ScanSummary before;
    ScanSummary after;
    ScanSession beforeSession;
    ScanSession afterSession;
};

// Sets and clears the screen's busy flag.
using BusyFlag = std::function<void(bool busy)>;

// Prints the repair certificate of the pair: asks for its language, then,
// busy, waits for the shop's details and the device row and hands the
// certificate to the print-or-share step. Stops quietly when the question is
// cancelled or the screen is gone by then; the busy flag is cleared on every
// ending while the screen is shown, and failures reach the caller.
QCoro::Task<void> printRepairCertificate(QWidget* context, BusyFlag busy, CertificateRequest request);

// The same with the state, the print step and the folder holding the
// program's assets given.
QCoro::Task<void> printRepairCertificate(QWidget* context, AppContainer& container, BusyFlag busy, CertificateRequest request,
    PrintDialogStep ask, QString programFolder);

} // namespace brenvik

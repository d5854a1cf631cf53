#pragma once

#include "history/ui/print_or_share.h"
#include "scan/device_snapshot.h"

#include <QCoro/QCoroTask>

class QWidget;

namespace brenvik {

class AppContainer;

// Prints the inspection report of the held scan: asks for the report's
// language, waits for the shop's details, counts the hands-on tests recorded so
// far and hands the report to the print-or-share step. Stops quietly when the
// question is cancelled or the screen is gone; failures reach the caller.
QCoro::Task<void> printInspectionReport(QWidget* context, DeviceSnapshot snapshot);

// The same with the state, the print step and the folder holding the
// program's assets given.
QCoro::Task<void> printInspectionReport(
    QWidget* context, AppContainer& container, DeviceSnapshot snapshot, PrintDialogStep ask, QString programFolder);

} // namespace brenvik

#pragma once

#include "scan/device_snapshot.h"
#include "scan/quick_scan_notifier.h"
#include "ui_kit/ui/details_scaffold.h"

#include <QList>
#include <QWidget>

namespace brenvik {

// The parts of the system page for `snapshot`, in the language of `context`'s screen.
QList<QWidget*> systemDetailsBody(QWidget* context, AppContainer& container, const DeviceSnapshot& snapshot);

// The page of the machine's identity and its Windows installation, with the restart into the firmware settings.
class SystemDetailsPage : public DetailsScaffold<QuickScanNotifier> {
public:
    explicit SystemDetailsPage(AppContainer& container, QWidget* parent = nullptr);
};

} // namespace brenvik

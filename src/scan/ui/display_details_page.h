#pragma once

#include "base/app_container.h"
#include "scan/quick_scan_notifier.h"
#include "ui_kit/ui/details_scaffold.h"

namespace brenvik {

// The page at "/details/display": every graphics adapter and panel, and the
// way to the graphics stress test.
class DisplayDetailsPage : public DetailsScaffold<QuickScanNotifier> {
public:
    explicit DisplayDetailsPage(AppContainer& container, QWidget* parent = nullptr);

    static QList<QWidget*> buildBody(QWidget* context, const DeviceSnapshot& snapshot);
};

} // namespace brenvik

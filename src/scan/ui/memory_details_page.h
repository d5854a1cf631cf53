#pragma once

#include "scan/device_snapshot.h"
#include "scan/quick_scan_notifier.h"
#include "ui_kit/ui/details_scaffold.h"

#include <QList>
#include <QWidget>

namespace brenvik {

// The parts of the memory page for `snapshot`, in the language of `context`'s screen.
QList<QWidget*> memoryDetailsBody(QWidget* context, const DeviceSnapshot& snapshot);

// The page of the installed memory: totals, channel mode, one card per module and the way to the memory test.
class MemoryDetailsPage : public DetailsScaffold<QuickScanNotifier> {
public:
    explicit MemoryDetailsPage(AppContainer& container, QWidget* parent = nullptr);
};

} // namespace brenvik

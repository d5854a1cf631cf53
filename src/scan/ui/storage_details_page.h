#pragma once

#include "scan/device_snapshot.h"
#include "scan/quick_scan_notifier.h"
#include "ui_kit/ui/details_scaffold.h"

#include <QList>
#include <QWidget>

namespace brenvik {

// The parts of the storage page for `snapshot`, in the language of `context`'s
// screen; `elevated`: whether the program runs as administrator.
QList<QWidget*> storageDetailsBody(QWidget* context, const DeviceSnapshot& snapshot, bool elevated);

// The page of every disk with its verdict and readings, then every volume with its fill level.
class StorageDetailsPage : public DetailsScaffold<QuickScanNotifier> {
public:
    explicit StorageDetailsPage(AppContainer& container, QWidget* parent = nullptr);
};

} // namespace brenvik

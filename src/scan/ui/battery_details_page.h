#pragma once

#include "base/app_container.h"
#include "scan/battery_view_model.h"
#include "scan/quick_scan_notifier.h"
#include "scan/ui/detail_parts.h"
#include "ui_kit/ui/details_scaffold.h"

#include <QList>

namespace brenvik {

// One pack of a machine with several batteries.
class BatteryPackCardView : public DetailCard {
    Q_OBJECT
public:
    explicit BatteryPackCardView(const BatteryPackCard& card, QWidget* parent = nullptr);
};

// The page at "/details/battery".
class BatteryDetailsPage : public DetailsScaffold<QuickScanNotifier> {
public:
    explicit BatteryDetailsPage(AppContainer& container, QWidget* parent = nullptr);

    static QList<QWidget*> buildBody(QWidget* context, const DeviceSnapshot& snapshot);
};

} // namespace brenvik

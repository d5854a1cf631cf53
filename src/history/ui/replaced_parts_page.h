#pragma once

#include "base/app_container.h"
#include "scan/quick_scan_notifier.h"
#include "scan/hardware_inventory.h"
#include "ui_kit/ui/details_scaffold.h"
#include "ui_kit/ui/notice_card.h"

#include <QFrame>
#include <QList>

namespace brenvik {

// A blue box with an information icon: what the technician must know about a page.
class TechnicianNotice : public NoticeCard {
    Q_OBJECT
public:
    explicit TechnicianNotice(const QString& text, QWidget* parent = nullptr);
};

// One row per part installed now: board, memory, disks, panel, battery.
class InstalledPartsCard : public QFrame {
    Q_OBJECT
public:
    explicit InstalledPartsCard(const HardwareInventory& inventory, QWidget* parent = nullptr);
};

// The page at "/details/parts" for the machine of the held scan: its parts
// against its previous visit, the signs of replaced parts it shows itself,
// and the parts installed now. For the technician only; it only reads.
class ReplacedPartsPage : public DetailsScaffold<QuickScanNotifier> {
public:
    explicit ReplacedPartsPage(AppContainer& container, QWidget* parent = nullptr);

    static QList<QWidget*> buildBody(QWidget* context, AppContainer& container, const DeviceSnapshot& snapshot);
};

} // namespace brenvik

#pragma once

#include "base/app_container.h"
#include "history/ui/holder_subscription.h"
#include "history/parts_audit_view.h"
#include "scan/device_snapshot.h"

#include <QFrame>

class QVBoxLayout;

namespace brenvik {

// The parts of the machine compared with its previous recorded visit.
class PartsAuditCard : public QFrame {
    Q_OBJECT
public:
    // Watches the previous visit of the snapshot's machine while shown.
    PartsAuditCard(AppContainer& container, const DeviceSnapshot& snapshot, HardwareInventory inventory, QWidget* parent = nullptr);
    // Shows one state of the lookup as it is.
    PartsAuditCard(const BaselineState& baseline, HardwareInventory inventory, QWidget* parent = nullptr);

    const PartsAuditView& view() const { return m_view; }
    // The texts shown, change lines included, in order.
    QStringList texts() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void showBaseline(const BaselineState& baseline);
    void rebuild();

    HardwareInventory m_inventory;
    PartsAuditView m_view;
    HolderSubscription m_baseline;
    QVBoxLayout* m_column;
    QWidget* m_content = nullptr;
};

} // namespace brenvik

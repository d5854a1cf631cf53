#pragma once

#include "base/app_container.h"
#include "history/ui/holder_subscription.h"
#include "history/parts_audit_view.h"
#include "scan/device_snapshot.h"

#include <QWidget>

#include <optional>

class QPushButton;

namespace brenvik {

class ScreenLabel;

// The dashboard's note that parts changed since the machine's previous
// visit, with the way to the replaced-parts page; without a change it takes
// no room at all.
class PartsChangedBanner : public QWidget {
    Q_OBJECT
public:
    PartsChangedBanner(AppContainer& container, const DeviceSnapshot& snapshot, QWidget* parent = nullptr);

    const std::optional<PartsChangedNotice>& notice() const { return m_notice; }
    QString text() const;
    QPushButton* detailsButton() const { return m_details; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showBaseline(const BaselineState& baseline);
    void retranslate();

    HardwareInventory m_inventory;
    std::optional<PartsChangedNotice> m_notice;
    HolderSubscription m_baseline;
    ScreenLabel* m_text;
    QPushButton* m_details;
};

} // namespace brenvik

#pragma once

#include "base/app_container.h"
#include "data/watched_query_holder.h"
#include "hwtest/pnp_devices.h"

#include <QFrame>
#include <QWidget>

#include <optional>
#include <vector>

class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace brenvik {

class ScreenLabel;

// One added (green) or removed (amber) device of the change list.
class PnpChangeRow : public QFrame {
    Q_OBJECT
public:
    PnpChangeRow(const PnpDevice& device, bool added, QWidget* parent = nullptr);

    QString nameText() const;
    QString classText() const;
    bool added() const { return m_added; }

private:
    bool m_added;
    ScreenLabel* m_name;
    ScreenLabel* m_class;
};

// The ports test: the devices present at opening are the baseline, and every
// device that has come or gone since is listed, so each port is seen to work.
class PortsTestView : public QWidget {
    Q_OBJECT
public:
    explicit PortsTestView(AppContainer& container, QWidget* parent = nullptr);

    const std::optional<std::vector<PnpDevice>>& baseline() const { return m_baseline; }
    ScreenLabel* statusLabel() const { return m_status; }
    // Empty while no new storage device is there.
    QStringList newStorageNames() const;
    QPushButton* repairButton() const { return m_repair; }
    QList<PnpChangeRow*> changeRows() const;
    QWidget* content() const { return m_content; }
    QScrollArea* changeList() const { return m_changeList; }

private:
    enum class Shown { nothing, loading, error, data };

    void watch();
    // Builds the content again only when what it shows has changed, or when `force`d.
    void refresh(bool force = false);
    // Scrolls the new change list to where the one it replaces was.
    void keepScrollOffset(int offset);

    WatchedNotifier<PnpDevicesNotifier>& m_holder;
    HolderWatch m_watch;
    QMetaObject::Connection m_changes;
    std::optional<std::vector<PnpDevice>> m_baseline;
    QVBoxLayout* m_column;
    QWidget* m_content = nullptr;
    ScreenLabel* m_status = nullptr;
    QWidget* m_storage = nullptr;
    QPushButton* m_repair = nullptr;
    QScrollArea* m_changeList = nullptr;
    Shown m_shown = Shown::nothing;
    std::vector<PnpDevice> m_shownDevices;
};

} // namespace brenvik

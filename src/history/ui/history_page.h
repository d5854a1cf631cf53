#pragma once

#include "base/app_container.h"
#include "data/history_holders.h"
#include "data/history_records.h"
#include "history/ui/holder_subscription.h"
#include "history/ui/history_page_frame.h"

#include <QFrame>

class QLineEdit;
class QToolButton;

namespace brenvik {

class ScreenLabel;

// One recorded machine in the history list: its latest grade, name and last
// scan; a click or Enter opens its device history.
class DeviceHistoryRow : public QFrame {
    Q_OBJECT
public:
    explicit DeviceHistoryRow(DeviceHistoryEntry entry, QWidget* parent = nullptr);

    const DeviceHistoryEntry& entry() const { return m_entry; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void open();

    DeviceHistoryEntry m_entry;
};

// The page at "/history": every recorded machine with its latest scan,
// searchable by maker and model. It only reads.
class HistoryPage : public HistoryPageFrame {
    Q_OBJECT
public:
    explicit HistoryPage(AppContainer& container, QWidget* parent = nullptr);

    QLineEdit* searchField() const { return m_search; }
    QToolButton* refreshButton() const { return m_refresh; }
    const QString& query() const { return m_query; }
    // The rows shown, in their order.
    const QList<DeviceHistoryRow*>& rows() const { return m_rows; }

protected:
    void rebuild() override;

private:
    DeviceHistoryHolder& m_entries;
    HolderSubscription m_subscription;
    QString m_query;
    QList<DeviceHistoryRow*> m_rows;
    QLineEdit* m_search;
    QToolButton* m_refresh;
};

} // namespace brenvik

#pragma once

#include "base/app_container.h"
#include "data/history_holders.h"
#include "history/ui/holder_subscription.h"
#include "history/ui/history_page_frame.h"

#include <QFrame>
#include <QString>

#include <vector>

class QToolButton;

namespace brenvik {

// How the machine changed from its oldest to its newest session.
class VisitTrendCard : public QFrame {
    Q_OBJECT
public:
    VisitTrendCard(const ScanSession& oldest, const ScanSession& newest, QWidget* parent = nullptr);
};

// One scan session: its grade, when it was taken, what it measured and its score.
class SessionTile : public QFrame {
    Q_OBJECT
public:
    explicit SessionTile(const ScanSession& session, QWidget* parent = nullptr);
};

// The page at "/history/:deviceId": how one machine changed between its
// visits, the parts replaced in between and every scan session, kept current
// while shown. It only reads.
class DeviceHistoryPage : public HistoryPageFrame {
    Q_OBJECT
public:
    DeviceHistoryPage(AppContainer& container, QString deviceId, QWidget* parent = nullptr);

    QToolButton* backButton() const { return m_back; }
    QToolButton* compareButton() const { return m_compare; }

protected:
    void rebuild() override;

private:
    QString m_deviceId;
    DeviceSessionsHolder& m_sessions;
    HolderSubscription m_subscription;
    QToolButton* m_back;
    QToolButton* m_compare;
};

} // namespace brenvik

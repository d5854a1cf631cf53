#pragma once

#include "base/app_container.h"
#include "programs/driver_health.h"
#include "programs/pending_updates.h"
#include "programs/ui/programs_page_frame.h"

#include <QList>

namespace brenvik {

class BusyButton;
class ListCard;
class NoticeCard;

// "/details/updates": the devices with a driver problem, the pending-updates
// check (run only from its button) and the updates installed most recently.
class DriversUpdatesPage : public ProgramsPageFrame {
    Q_OBJECT
public:
    explicit DriversUpdatesPage(AppContainer& container, QWidget* parent = nullptr);

    const QList<ListCard*>& problemCards() const { return m_problemCards; }
    const QList<ListCard*>& updateRows() const { return m_updateRows; }
    // None while the driver data is not shown.
    BusyButton* checkButton() const { return m_checkButton; }
    // The pending-updates result box; none before a check has finished.
    NoticeCard* pendingResult() const { return m_pendingResult; }

protected:
    void rebuild() override;

private:
    QWidget* pendingUpdatesCard();

    DriverHealthNotifier& m_health;
    PendingUpdatesNotifier& m_pending;
    QList<ListCard*> m_problemCards;
    QList<ListCard*> m_updateRows;
    BusyButton* m_checkButton = nullptr;
    NoticeCard* m_pendingResult = nullptr;
};

} // namespace brenvik

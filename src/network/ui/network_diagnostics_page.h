#pragma once

#include "base/app_container.h"
#include "data/watched_query_holder.h"
#include "network/ui/network_page_slots.h"

#include <QList>
#include <QWidget>

class QStackedLayout;
class QToolButton;

namespace brenvik {

class AppBar;
class ConnectivityLadderCard;
class ConnectivityLadderNotifier;
class LoadingView;
class NetworkDiagnosisCard;
class NetworkSnapshotNotifier;
class PageColumn;

// The page at "/details/network": whether the machine's network works and,
// if not, where it stops. It takes a snapshot when it opens and shows, in
// order, the diagnosis, the connectivity ladder, the cards of the other
// network tools (`cardSlots`) and the current connection. The diagnosis follows
// the ladder as soon as a run ends.
class NetworkDiagnosticsPage : public QWidget {
    Q_OBJECT
public:
    enum class Body { loading, error, data };

    explicit NetworkDiagnosticsPage(AppContainer& container, NetworkPageSlots cardSlots = {}, QWidget* parent = nullptr);
    // Stops following the holders before it lets go of them: letting go
    // changes them.
    ~NetworkDiagnosticsPage() override;

    Body body() const { return m_body; }
    QToolButton* rescanButton() const { return m_rescan; }
    // The cards of the data view, in their order.
    QList<QWidget*> cards() const;
    NetworkDiagnosisCard* diagnosisCard() const;
    ConnectivityLadderCard* ladderCard() const;
    QWidget* errorView() const { return m_error; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    void showData();
    void showLadder();

    AppContainer& m_container;
    NetworkPageSlots m_slots;
    NetworkSnapshotNotifier& m_snapshot;
    ConnectivityLadderNotifier& m_ladder;
    HolderWatch m_ladderWatch;
    HolderWatch m_snapshotWatch;
    Body m_body = Body::loading;
    AppBar* m_appBar;
    QToolButton* m_rescan;
    QStackedLayout* m_stack;
    LoadingView* m_loading;
    QWidget* m_error;
    PageColumn* m_data;
    // The diagnosis and the ladder card stand in these; a ladder change
    // replaces only them.
    QWidget* m_diagnosisPlace = nullptr;
    QWidget* m_ladderPlace = nullptr;
};

} // namespace brenvik

#pragma once

#include "base/app_container.h"
#include "base/app_localizations.h"
#include "data/watched_query_holder.h"
#include "network/internet_reachability.h"
#include "network/network_snapshot.h"
#include "scan/ui/detail_parts.h"

#include <QFrame>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;
class QStackedLayout;

namespace brenvik {

class LoadingView;
class NetworkSnapshotNotifier;
class PageColumn;
class ProgressSpinner;
class ScreenLabel;
class StatusChip;

QString adapterStatusLabel(AdapterStatus status, const AppLocalizations& l);
QColor adapterStatusColor(AdapterStatus status);
// "Connected — 23 ms" and the other texts of the internet test card.
QString reachabilityText(const InternetReachabilityState& state, const AppLocalizations& l);
QColor reachabilityColor(ConnectivityVerdict verdict);

// One adapter: its kind of link, its name, its address and speed, its state.
class AdapterRow : public QFrame {
    Q_OBJECT
public:
    AdapterRow(const NetworkAdapter& adapter, const AppLocalizations& l, QWidget* parent = nullptr);

    bool wireless() const { return m_wireless; }
    QString titleText() const;
    QString subtitleText() const;
    StatusChip* chip() const { return m_chip; }

private:
    bool m_wireless;
    ScreenLabel* m_title;
    ScreenLabel* m_subtitle;
    StatusChip* m_chip;
};

// The Wi-Fi link as Windows described it, or its raw answer when that could not be read.
class WifiDetailsCard : public DetailCard {
    Q_OBJECT
public:
    WifiDetailsCard(const WifiDetails& wifi, const AppLocalizations& l, QWidget* parent = nullptr);
};

// The last internet check and the button that runs another.
class InternetTestCard : public DetailCard {
    Q_OBJECT
public:
    InternetTestCard(const InternetReachabilityState& state, const AppLocalizations& l, std::function<void()> test,
                     QWidget* parent = nullptr);

    QString statusText() const;
    QPushButton* testButton() const { return m_test; }

private:
    ScreenLabel* m_status;
    QPushButton* m_test;
};

// The network test: the adapters, the IP settings and the Wi-Fi link of a
// fresh network snapshot, and a check of whether the internet can be reached.
// The verdict is the frame's footer.
class NetworkTestView : public QWidget {
    Q_OBJECT
public:
    enum class Body { loading, error, data };

    explicit NetworkTestView(AppContainer& container, QWidget* parent = nullptr);
    // Stops following the holders before it lets go of them: letting go changes them.
    ~NetworkTestView() override;

    Body body() const { return m_body; }
    LoadingView* loadingView() const { return m_loading; }
    QWidget* errorView() const { return m_error; }
    PageColumn* list() const { return m_list; }
    QPushButton* rescanButton() const { return m_rescan; }
    // Shown while a new snapshot is on its way and the old one stays on screen.
    ProgressSpinner* refreshIndicator() const { return m_refreshing; }
    QList<AdapterRow*> adapterRows() const;
    // The section headings of the list, in order.
    QStringList headings() const;
    InternetTestCard* internetCard() const;

private:
    void rebuild();
    void showList(const NetworkSnapshot& snapshot);
    void showInternetCard();

    InternetReachabilityNotifier& m_reachability;
    NetworkSnapshotNotifier& m_snapshot;
    HolderWatch m_snapshotWatch;
    Body m_body = Body::loading;
    // What the list shows, so a snapshot read again the same does not redraw it.
    std::optional<NetworkSnapshot> m_shown;
    QStackedLayout* m_stack;
    LoadingView* m_loading;
    QWidget* m_error;
    QWidget* m_dataPage;
    ProgressSpinner* m_refreshing;
    PageColumn* m_list;
    QPushButton* m_rescan = nullptr;
    QWidget* m_internetPlace = nullptr;
};

} // namespace brenvik

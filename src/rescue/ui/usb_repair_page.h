#pragma once

#include "base/app_container.h"
#include "rescue/usb_drives.h"

#include <QHash>
#include <QList>
#include <QWidget>

class QToolButton;
class QVBoxLayout;

namespace brenvik {

class PageColumn;
class UsbDiskCard;

// "/details/usb-repair": the attached USB disks, one card each, with the
// check and repair, quick format, full reinitialisation and the way to the
// capacity test. The list and the running operation live in the container,
// so leaving the page stops nothing.
class UsbRepairPage : public QWidget {
    Q_OBJECT
public:
    enum class View { loading, error, empty, list };

    explicit UsbRepairPage(AppContainer& container, QWidget* parent = nullptr);

    View view() const { return m_view; }
    QToolButton* rescanButton() const { return m_rescan; }
    // The administrator notice, null while the program runs elevated.
    QWidget* adminNotice() const { return m_adminNotice; }
    // The cards shown, in list order.
    QList<UsbDiskCard*> cards() const { return m_shown; }
    // The body's own text while it shows no cards (loading, empty, error).
    QWidget* stateView() const { return m_stateView; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    void showCards(const std::vector<UsbDisk>& disks, bool elevated);

    AppContainer& m_container;
    UsbDrivesNotifier& m_drives;
    UsbBusyDrivesNotifier& m_busy;
    View m_view = View::loading;
    QToolButton* m_rescan;
    PageColumn* m_column;
    QWidget* m_adminNotice = nullptr;
    QWidget* m_stateView = nullptr;
    QWidget* m_cardList;
    QVBoxLayout* m_cardLayout;
    // Every card by its disk's identity key and its place among the disks
    // sharing that key; kept while the list reloads.
    QHash<QString, UsbDiskCard*> m_cards;
    QList<UsbDiskCard*> m_shown;
};

} // namespace brenvik

#pragma once

#include "base/app_container.h"
#include "data/history_holders.h"
#include "data/watched_query_holder.h"
#include "history/ui/holder_subscription.h"
#include "history/comparison_choice.h"
#include "history/ui/history_page_frame.h"
#include "history/ui/repair_certificate_printing.h"

#include <QCoro/QCoroTask>
#include <QFrame>
#include <QString>

#include <functional>

class QComboBox;

namespace brenvik {

class BusyButton;
class DeviceByIdHolder;

// The two scores side by side with their change, tinted by it.
class ScoreSummaryCard : public QFrame {
    Q_OBJECT
public:
    explicit ScoreSummaryCard(const ComparisonResult& result, QWidget* parent = nullptr);

    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};

// The amber box listing what hardware changed between the two scans.
class HardwareChangeBox : public QFrame {
    Q_OBJECT
public:
    explicit HardwareChangeBox(const ComparisonResult& result, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// One row of the comparison: its status icon, what was compared, both
// values and the note, and the status as a chip.
class ComparisonRowCard : public QFrame {
    Q_OBJECT
public:
    explicit ComparisonRowCard(const ComparisonRow& row, QWidget* parent = nullptr);
};

// How the page prints a certificate; the program's own flow unless replaced.
using CertificatePrinter = std::function<QCoro::Task<void>(QWidget* context, BusyFlag busy, CertificateRequest request)>;

// The page at "/history/:deviceId/compare": two sessions of one machine
// chosen side by side, their comparison and the repair certificate.
class ComparisonPage : public HistoryPageFrame {
    Q_OBJECT
public:
    ComparisonPage(AppContainer& container, QString deviceId, QWidget* parent = nullptr);

    const ComparisonChoice& choice() const { return m_choice; }
    bool isBusy() const { return m_busy; }
    QComboBox* beforePicker() const { return m_beforePicker; }
    QComboBox* afterPicker() const { return m_afterPicker; }
    BusyButton* printButton() const { return m_print; }

    void setCertificatePrinter(CertificatePrinter printer) { m_printer = std::move(printer); }

protected:
    void rebuild() override;

private:
    QWidget* pickers(const std::vector<ScanSession>& sessions, const SessionPair& pair);
    void setBusy(bool busy);
    QCoro::Task<void> printCertificate(CertificateRequest request);

    QString m_deviceId;
    DeviceSessionsHolder& m_sessions;
    HolderSubscription m_subscription;
    // The certificate reads the device's fingerprint; watched while the page shows.
    HolderWatch m_deviceWatch;
    ComparisonChoice m_choice;
    bool m_busy = false;
    CertificatePrinter m_printer;
    QComboBox* m_beforePicker = nullptr;
    QComboBox* m_afterPicker = nullptr;
    BusyButton* m_print = nullptr;
};

} // namespace brenvik

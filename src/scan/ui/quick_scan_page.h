#pragma once

#include "base/app_container.h"
#include "base/holder.h"
#include "scan/dashboard_view_model.h"
#include "ui_kit/ui/card_grid.h"

#include <QCoro/QCoroTask>
#include <QFrame>
#include <QWidget>

#include <functional>

class QStackedLayout;
class QToolButton;

namespace brenvik {

class AppBar;
class LoadingView;
class PageColumn;
class QuickScanNotifier;

// The dashboard's card grid: two cards per row once the grid is wider than
// 900 px, otherwise one.
class DashboardGridLayout : public CardGridLayout {
    Q_OBJECT
public:
    explicit DashboardGridLayout(QWidget* parent = nullptr);

    int columnsFor(int width) const override;
    // Measured at a width that shows two cards a row, as the window usually does.
    QSize sizeHint() const override;
};

// One summary card: icon, title, status chip and chevron over its rows; a
// click or Enter opens the card's page on top of the dashboard.
class SummaryCardView : public QFrame {
    Q_OBJECT
public:
    explicit SummaryCardView(const SummaryCard& card, QWidget* parent = nullptr);

    const SummaryCard& card() const { return m_card; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void open();

    SummaryCard m_card;
};

// The amber box listing what the scan could not read or found suspicious.
class ScanNotesBox : public QFrame {
    Q_OBJECT
public:
    ScanNotesBox(const QStringList& notes, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// How "Print report" prints the held scan. The documents come after the scan
// screens, so the program puts the inspection report's print flow here when it
// assembles its state; without one the action does nothing.
using ReportPrinter = std::function<QCoro::Task<void>(QWidget* context, DeviceSnapshot snapshot)>;
inline const HolderDef<ValueHolder<ReportPrinter>> reportPrinterHolder { "reportPrinter",
    [](AppContainer&) { return std::make_unique<ValueHolder<ReportPrinter>>(); } };

// The note shown under the dashboard's header when parts changed since the
// machine's previous visit. The parts audit comes after the scan screens, so
// the program puts its banner here when it assembles its state; without one
// the dashboard shows none.
using PartsBannerFactory = std::function<QWidget*(AppContainer& container, const DeviceSnapshot& snapshot)>;
inline const HolderDef<ValueHolder<PartsBannerFactory>> partsBannerHolder { "partsBanner",
    [](AppContainer&) { return std::make_unique<ValueHolder<PartsBannerFactory>>(); } };

// The page at "/": the held snapshot as a header, the notes and six cards,
// with Rescan and the replaced-parts check. It scans on creation when no
// snapshot is held.
class QuickScanPage : public QWidget {
    Q_OBJECT
public:
    enum class Body { loading, error, data };

    explicit QuickScanPage(AppContainer& container, QWidget* parent = nullptr);

    Body body() const { return m_body; }
    QToolButton* partsButton() const { return m_parts; }
    QToolButton* printButton() const { return m_print; }
    QToolButton* rescanButton() const { return m_rescan; }
    // The cards of the data view, in their order.
    const QList<SummaryCardView*>& cards() const { return m_cards; }


protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    void rescan();
    QCoro::Task<void> printReport();
    void showData(const DeviceSnapshot& snapshot);

    QuickScanNotifier& m_holder;
    Body m_body = Body::loading;
    AppBar* m_appBar;
    QToolButton* m_parts;
    QToolButton* m_print;
    QToolButton* m_rescan;
    QStackedLayout* m_stack;
    LoadingView* m_loading;
    QWidget* m_error;
    PageColumn* m_data;
    QList<SummaryCardView*> m_cards;
    AppContainer& m_container;
};

} // namespace brenvik

#pragma once

#include "app/app_container.h"
#include "scan/battery_view_model.h"
#include "scan/quick_scan_notifier.h"
#include "ui_kit/ui/details_scaffold.h"

#include <QFrame>
#include <QLayout>
#include <QList>

namespace brenvik {

// Chips in rows that wrap at the width they get, from the screen's leading edge.
class ChipFlowLayout : public QLayout {
    Q_OBJECT
public:
    explicit ChipFlowLayout(QWidget* parent = nullptr, int spacing = 8);
    ~ChipFlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

private:
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> m_items;
    int m_spacing;
};

// One pack of a machine with several batteries.
class BatteryPackCardView : public QFrame {
    Q_OBJECT
public:
    explicit BatteryPackCardView(const BatteryPackCard& card, QWidget* parent = nullptr);
};

// The page at "/details/battery".
class BatteryDetailsPage : public DetailsScaffold<QuickScanNotifier> {
public:
    explicit BatteryDetailsPage(AppContainer& container, QWidget* parent = nullptr);

    static QList<QWidget*> buildBody(QWidget* context, const DeviceSnapshot& snapshot);
};

} // namespace brenvik

#pragma once

#include "scan/cpu_view_model.h"
#include "scan/device_snapshot.h"
#include "scan/quick_scan_notifier.h"
#include "ui_kit/ui/details_scaffold.h"

#include <QFrame>
#include <QList>
#include <QWidget>

namespace brenvik {

// The verdict on the processor's name, tinted with its colour; its border is
// heavier for a mismatch.
class CpuIdentityCardView : public QFrame {
    Q_OBJECT
public:
    explicit CpuIdentityCardView(const CpuIdentityCard& card, QWidget* parent = nullptr);

    const CpuIdentityCard& card() const { return m_card; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CpuIdentityCard m_card;
};

// The parts of the processor page for `snapshot`, in the language of `context`'s screen.
QList<QWidget*> cpuDetailsBody(QWidget* context, const DeviceSnapshot& snapshot);

// The page of the processor: the check of its name against the hardware, its figures and the way to the stress test.
class CpuDetailsPage : public DetailsScaffold<QuickScanNotifier> {
public:
    explicit CpuDetailsPage(AppContainer& container, QWidget* parent = nullptr);
};

} // namespace brenvik

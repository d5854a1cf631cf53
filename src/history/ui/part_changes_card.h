#pragma once

#include "data/history_records.h"

#include <QFrame>

#include <vector>

namespace brenvik {

// The parts changed between the recorded visits of one machine, newest pair
// first, in a card tinted violet.
class PartChangesCard : public QFrame {
    Q_OBJECT
public:
    // `sessions` newest first.
    explicit PartChangesCard(const std::vector<ScanSession>& sessions, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace brenvik

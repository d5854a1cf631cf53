#pragma once

#include "base/app_localizations.h"
#include "network/network_diagnosis.h"
#include "network/network_targets.h"
#include "scan/ui/detail_parts.h"

namespace brenvik {

// The verdict with how many of the six steps are OK, the first failed step
// with what to do about it, and one row per step.
class NetworkDiagnosisCard : public DetailCard {
    Q_OBJECT
public:
    NetworkDiagnosisCard(
        const NetworkDiagnosis& diagnosis, const NetworkTargets& targets, const AppLocalizations& l, QWidget* parent = nullptr);

    const NetworkDiagnosis& diagnosis() const { return m_diagnosis; }

private:
    NetworkDiagnosis m_diagnosis;
};

// The amber box naming the step where the connection stops; its text can be
// selected and copied.
class NetworkProblemBox : public QFrame {
    Q_OBJECT
public:
    explicit NetworkProblemBox(const QString& text, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace brenvik

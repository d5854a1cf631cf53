#pragma once

#include "base/app_localizations.h"
#include "network/connectivity_ladder.h"
#include "network/network_diagnosis.h"
#include "network/network_targets.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <optional>

namespace brenvik {

QString ladderStepLabel(LadderStep step, const AppLocalizations& l);
QString networkVerdictLabel(NetworkVerdict verdict, const AppLocalizations& l);
// The DNS hint names the two public resolvers.
QString diagnosisHintText(DiagnosisHint hint, const NetworkTargets& targets, const AppLocalizations& l);

// Green when healthy, amber when degraded or a problem, red when critical, slate when unknown.
QColor networkVerdictColor(NetworkVerdict verdict);
// "OK" green, "Failed" red, "Not tested" slate.
QString stepStatusText(std::optional<bool> status, const AppLocalizations& l);
QColor stepStatusColor(std::optional<bool> status);

QColor linkQualityColor(LinkQuality quality);
// 90 % and more green, 80 lime, 65 amber, 50 orange, below red.
QColor signalColor(std::int64_t percent);

} // namespace brenvik

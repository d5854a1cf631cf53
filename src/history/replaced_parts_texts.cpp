#include "history/replaced_parts_texts.h"

#include "base/app_localizations.h"
#include "base/app_theme.h"
#include "base/overloaded.h"
#include "history/part_texts.h"

#include <QStringList>

namespace brenvik {

namespace {

QString mixedMemoryText(const MixedMemoryIndicator& indicator, const AppLocalizations& l)
{
    QStringList modules;
    for (const InventoryPart& module : indicator.modules) {
        modules << partDescription(module, l);
    }
    return l.indicatorMixedMemoryLead() + l.joinNames(modules) + l.indicatorMixedMemoryTail();
}

QString panelDateText(const PanelDateIndicator& indicator, const AppLocalizations& l)
{
    const QString year = QString::number(indicator.panelYear);
    const QString range = formatYearRange(indicator.generation);
    if (indicator.panelNewer) {
        return l.indicatorPanelMadeLead() + year + l.indicatorPanelNewerMiddle() + range + l.indicatorPanelNewerTail();
    }
    return l.indicatorPanelMadeLead() + year + l.indicatorPanelOlderMiddle() + range + l.indicatorPanelOlderTail();
}

} // namespace

QString checkTitle(PartKind kind, const AppLocalizations& l)
{
    switch (kind) {
    case PartKind::board:
        return l.checkTitleDeviceSerial();
    case PartKind::cpu:
        return l.checkTitleProcessorName();
    case PartKind::memory:
        return l.checkTitleMemoryModules();
    case PartKind::disk:
        return l.checkTitleDiskAge();
    case PartKind::panel:
        return l.checkTitlePanelDate();
    case PartKind::battery:
        return l.checkTitleBattery();
    }
    return {};
}

QString unjudgedReasonText(UnjudgedReason reason, const AppLocalizations& l)
{
    switch (reason) {
    case UnjudgedReason::needsAdmin:
        return l.unjudgedNeedsAdmin();
    case UnjudgedReason::noData:
        return l.unjudgedNoData();
    case UnjudgedReason::notLaptop:
        return l.unjudgedNotLaptop();
    case UnjudgedReason::multiplePanels:
        return l.unjudgedMultiplePanels();
    case UnjudgedReason::unknownPlatform:
        return l.unjudgedUnknownPlatform();
    case UnjudgedReason::noBattery:
        return l.unjudgedNoBattery();
    case UnjudgedReason::tooFewCycles:
        return l.unjudgedTooFewCycles();
    case UnjudgedReason::cyclesUnreported:
        return l.unjudgedCyclesUnreported();
    case UnjudgedReason::nothingToCompare:
        return l.unjudgedNothingToCompare();
    case UnjudgedReason::virtualMachine:
        return l.unjudgedVirtualMachine();
    case UnjudgedReason::unlistedMaker:
        return l.unjudgedUnlistedMaker();
    }
    return {};
}

QString indicatorText(const ReplacementIndicator& indicator, const AppLocalizations& l)
{
    return std::visit(
        Overloaded {
            [&](const BlankSerialIndicator& i) { return l.indicatorBlankSerialLead() + i.maker + l.indicatorBlankSerialTail(); },
            [&](const ProcessorNameIndicator& i) {
                return l.indicatorProcessorNameLead() + i.shownName + l.indicatorProcessorNameMiddle() + i.actualName
                    + l.indicatorProcessorNameTail();
            },
            [&](const MixedMemoryIndicator& i) { return mixedMemoryText(i, l); },
            [&](const DiskAgeIndicator& i) {
                return l.indicatorDiskAgeLead() + (i.diskName.isEmpty() ? l.partUnnamed() : i.diskName)
                    + l.indicatorDiskAgeHours() + QString::number(i.powerOnHours) + l.indicatorDiskAgeCycles()
                    + QString::number(i.batteryCycles) + l.indicatorDiskAgeTail();
            },
            [&](const PanelDateIndicator& i) { return panelDateText(i, l); },
        },
        indicator);
}

QString confidenceLabel(SignalConfidence confidence, const AppLocalizations& l)
{
    return confidence == SignalConfidence::strong ? l.confidenceStrong() : l.confidenceModerate();
}

QString formatYearRange(const ProcessorGeneration& generation)
{
    if (generation.firstYear == generation.lastYear) {
        return QString::number(generation.firstYear);
    }
    return QString::number(generation.firstYear) + u'–' + QString::number(generation.lastYear);
}

ReplacementCheckStatus replacementCheckStatus(const ReplacementCheck& check)
{
    if (const std::optional<SignalConfidence> confidence = checkConfidence(check)) {
        return *confidence == SignalConfidence::strong ? ReplacementCheckStatus::strongIndicator
                                                       : ReplacementCheckStatus::possibleIndicator;
    }
    return check.unjudged ? ReplacementCheckStatus::cannotJudge : ReplacementCheckStatus::noIndicators;
}

QString replacementCheckStatusLabel(ReplacementCheckStatus status, const AppLocalizations& l)
{
    switch (status) {
    case ReplacementCheckStatus::strongIndicator:
        return confidenceLabel(SignalConfidence::strong, l);
    case ReplacementCheckStatus::possibleIndicator:
        return confidenceLabel(SignalConfidence::moderate, l);
    case ReplacementCheckStatus::cannotJudge:
        return l.checkStatusCannotJudge();
    case ReplacementCheckStatus::noIndicators:
        return l.checkStatusNoIndicators();
    }
    return {};
}

QColor replacementCheckStatusColor(ReplacementCheckStatus status)
{
    switch (status) {
    case ReplacementCheckStatus::strongIndicator:
        return health::changed;
    case ReplacementCheckStatus::possibleIndicator:
        return health::warning;
    case ReplacementCheckStatus::cannotJudge:
        return health::unknown;
    case ReplacementCheckStatus::noIndicators:
        return health::lime;
    }
    return health::unknown;
}

} // namespace brenvik

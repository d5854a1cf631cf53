#include "programs/win11_readiness_texts.h"

#include "base/plural_rules.h"

#include <algorithm>

namespace brenvik {

namespace {

std::int64_t countOf(const Win11Readiness& readiness, CheckStatus status)
{
    return std::count_if(readiness.checks.begin(), readiness.checks.end(),
                         [status](const ReadinessCheck& check) { return check.status == status; });
}

QString processorText(const ReadinessValue& value, const AppLocalizations& l)
{
    QStringList parts;
    if (value.lowCores) {
        parts << l.win11OnlyCoresPrefix() + QString::number(*value.lowCores) + l.win11OnlyCoresSuffix();
    }
    if (value.lowClockMhz) {
        parts << QString::number(*value.lowClockMhz) + l.win11ClockBelow1Ghz();
    }
    return parts.isEmpty() ? value.text : value.text + QStringLiteral(" — ") + parts.join(QStringLiteral(" · "));
}

} // namespace

QString win11VerdictTitle(Win11Verdict verdict, const AppLocalizations& l)
{
    switch (verdict) {
    case Win11Verdict::eligible:
        return l.win11VerdictEligible();
    case Win11Verdict::eligibleAfterFix:
        return l.win11VerdictAfterFix();
    case Win11Verdict::notEligible:
        return l.win11VerdictNotEligible();
    case Win11Verdict::unknown:
        break;
    }
    return l.win11VerdictUnknown();
}

QString win11VerdictSubtitle(const Win11Readiness& readiness, const AppLocalizations& l)
{
    switch (readiness.verdict) {
    case Win11Verdict::eligible:
        return readiness.isWindows11Plus ? l.win11AlreadyRunsAndMeets() : l.win11AllSixMet();
    case Win11Verdict::eligibleAfterFix: {
        const std::int64_t n = countOf(readiness, CheckStatus::warn);
        return pluralText(l.isArabic(), n, { .one = l.win11StepItemsOne(), .other = l.win11StepItemsOther() });
    }
    case Win11Verdict::notEligible: {
        const std::int64_t n = countOf(readiness, CheckStatus::fail);
        return pluralText(l.isArabic(), n, { .one = l.win11HardwareItemsOne(), .other = l.win11HardwareItemsOther() });
    }
    case Win11Verdict::unknown:
        break;
    }
    return l.win11CompleteUndetermined();
}

std::optional<QString> win11BypassNote(const Win11Readiness& readiness, const AppLocalizations& l)
{
    // An undetermined verdict says nothing about the hardware, so it cannot
    // point to a bypass install: most such machines simply run without
    // administrator rights.
    const bool judgedShort
        = readiness.verdict == Win11Verdict::notEligible || readiness.verdict == Win11Verdict::eligibleAfterFix;
    if (readiness.isWindows11Plus && judgedShort) {
        return l.win11BypassNote();
    }
    return std::nullopt;
}

QString readinessCheckTitle(ReadinessCheckId id, const AppLocalizations& l)
{
    switch (id) {
    case ReadinessCheckId::cpu:
        return l.win11CheckCpu();
    case ReadinessCheckId::tpm:
        return l.win11CheckTpm();
    case ReadinessCheckId::secureBoot:
        return l.win11CheckSecureBoot();
    case ReadinessCheckId::ram:
        return l.win11CheckRam();
    case ReadinessCheckId::disk:
        return l.win11CheckDisk();
    case ReadinessCheckId::graphics:
        break;
    }
    return l.win11CheckGraphics();
}

QString checkStatusText(CheckStatus status, const AppLocalizations& l)
{
    switch (status) {
    case CheckStatus::pass:
        return l.win11StatusPass();
    case CheckStatus::warn:
        return l.win11StatusWarn();
    case CheckStatus::fail:
        return l.win11StatusFail();
    case CheckStatus::unknown:
        break;
    }
    return l.win11StatusUnknown();
}

QString readinessValueText(const ReadinessValue& value, const AppLocalizations& l)
{
    switch (value.kind) {
    case ReadinessValueKind::cpuNotDetected:
        return l.win11CpuNotDetected();
    case ReadinessValueKind::cpuName:
        return processorText(value, l);
    case ReadinessValueKind::readErrorNeedsAdmin:
        return l.win11ReadErrorNeedsAdmin();
    case ReadinessValueKind::tpmMissing:
        return l.win11TpmMissing();
    case ReadinessValueKind::tpmUnreadableVersion:
        return l.win11TpmUnreadableVersion();
    case ReadinessValueKind::tpmWrongVersion:
        return l.win11TpmPrefix() + value.text + l.win11TpmWrongVersionSuffix();
    case ReadinessValueKind::tpmDisabled:
        return l.win11TpmDisabled();
    case ReadinessValueKind::tpmEnabled:
        return l.win11TpmPrefix() + value.text + l.win11TpmEnabledSuffix();
    case ReadinessValueKind::firmwareLegacy:
        return l.win11FirmwareLegacy();
    case ReadinessValueKind::firmwareUnknown:
        return l.win11FirmwareUnknown();
    case ReadinessValueKind::secureBootNeedsAdmin:
        return l.win11SecureBootNeedsAdmin();
    case ReadinessValueKind::secureBootDisabled:
        return l.win11SecureBootDisabled();
    case ReadinessValueKind::secureBootEnabled:
        return l.win11SecureBootEnabled();
    case ReadinessValueKind::ramUnreadable:
        return l.win11RamUnreadable();
    case ReadinessValueKind::ramAmount:
        return value.text + l.win11GbSuffix();
    case ReadinessValueKind::ramLow:
        return value.text + l.win11RamRequiredSuffix();
    case ReadinessValueKind::diskUnreadable:
        return l.win11DiskUnreadable();
    case ReadinessValueKind::diskOk:
        return value.secondText + QStringLiteral(": ") + value.text + l.win11GbSuffix();
    case ReadinessValueKind::diskLow:
        return value.secondText + QStringLiteral(": ") + value.text + l.win11DiskRequiredSuffix();
    case ReadinessValueKind::gpuNone:
        return l.win11GpuNone();
    case ReadinessValueKind::gpuNames:
        break;
    }
    return l.joinNames(value.texts);
}

std::optional<QString> readinessHintText(const ReadinessCheck& check, const AppLocalizations& l)
{
    if (!check.hint) {
        return std::nullopt;
    }
    switch (*check.hint) {
    case ReadinessHintKind::tpmMissing:
        return l.win11HintTpmMissing();
    case ReadinessHintKind::tpmElevate:
        return l.win11HintTpmElevate();
    case ReadinessHintKind::tpmEnable:
        return l.win11HintTpmEnable();
    case ReadinessHintKind::legacyFirmware:
        return l.win11HintLegacyFirmware();
    case ReadinessHintKind::secureBootElevate:
        return l.win11HintSecureBootElevate();
    case ReadinessHintKind::secureBootEnable:
        return l.win11HintSecureBootEnable();
    case ReadinessHintKind::ramUpgrade:
        return l.win11HintRamUpgrade();
    case ReadinessHintKind::gpuOldDriver:
        return l.win11HintGpuOldDriver();
    case ReadinessHintKind::gpuVersionUnreadable:
        return l.win11HintGpuVersionUnreadable();
    case ReadinessHintKind::cpuNote:
        break;
    }
    if (!check.cpuNote) {
        return std::nullopt;
    }
    return cpuNoteText(*check.cpuNote, l);
}

QString cpuNoteText(const CpuSupportNote& note, const AppLocalizations& l)
{
    switch (note.kind) {
    case CpuNoteKind::noName:
        return l.cpuNoteNoName();
    case CpuNoteKind::unknownVendor:
        return l.cpuNoteUnknownVendor();
    case CpuNoteKind::intelGen:
        return l.cpuNoteIntelGenPrefix() + note.detail;
    case CpuNoteKind::intelOldGen:
        return l.cpuNoteIntelGenPrefix() + note.detail + l.cpuNoteIntelOldGenSuffix();
    case CpuNoteKind::coreUltra:
        return l.cpuNoteCoreUltra();
    case CpuNoteKind::coreN:
        return l.cpuNoteCoreN();
    case CpuNoteKind::xeonScalable:
        return l.cpuNoteXeonScalable();
    case CpuNoteKind::xeonE2:
        return l.cpuNoteXeonE2();
    case CpuNoteKind::xeonE1:
        return l.cpuNoteXeonE1();
    case CpuNoteKind::xeonUnclassified:
        return l.cpuNoteXeonUnclassified();
    case CpuNoteKind::pentiumGold:
        return l.cpuNotePentiumGold();
    case CpuNoteKind::celeronN:
        return l.cpuNoteCeleronN();
    case CpuNoteKind::celeronOther:
        return l.cpuNoteCeleronOther();
    case CpuNoteKind::pentiumSilver:
        return l.cpuNotePentiumSilver();
    case CpuNoteKind::atom:
        return l.cpuNoteAtom();
    case CpuNoteKind::mySeries:
        return l.cpuNoteMySeries();
    case CpuNoteKind::intelUnclassified:
        return l.cpuNoteIntelUnclassified();
    case CpuNoteKind::ryzenSeries:
        return l.cpuNoteRyzenPrefix() + note.detail + l.cpuNoteRyzenSuffix();
    case CpuNoteKind::ryzen1000:
        return l.cpuNoteRyzen1000();
    case CpuNoteKind::threadripper2:
        return l.cpuNoteThreadripper2();
    case CpuNoteKind::threadripperUnknown:
        return l.cpuNoteThreadripperUnknown();
    case CpuNoteKind::epyc:
        return l.cpuNoteEpyc();
    case CpuNoteKind::apuAthlon:
        return l.cpuNoteApuAthlon();
    case CpuNoteKind::fx:
        return l.cpuNoteFx();
    case CpuNoteKind::athlonGoldSilver:
        return l.cpuNoteAthlonGoldSilver();
    case CpuNoteKind::amdUnclassified:
        return l.cpuNoteAmdUnclassified();
    case CpuNoteKind::sq:
        return l.cpuNoteSq();
    case CpuNoteKind::snapdragon:
        return l.cpuNoteSnapdragon();
    case CpuNoteKind::qualcommUnclassified:
        break;
    }
    return l.cpuNoteQualcommUnclassified();
}

} // namespace brenvik

#include "programs/win11_readiness.h"

#include "scan/cpu_parser.h"
#include "system/enum_names.h"
#include "system/json_readers.h"
#include "system/probe_errors.h"

#include <algorithm>

namespace brenvik {

namespace {

constexpr double kGiB = 1073741824.0;

// Absent or null tells nothing; anything else is read leniently.
std::optional<bool> optionalBool(const Json& value)
{
    return value.is_null() ? std::nullopt : std::optional(parseLenientBool(value));
}

ReadinessCheck check(ReadinessCheckId id, CheckStatus status, ReadinessValueKind kind,
                     std::optional<ReadinessHintKind> hint = std::nullopt, QString text = {})
{
    ReadinessCheck made;
    made.id = id;
    made.status = status;
    made.value.kind = kind;
    made.value.text = std::move(text);
    made.hint = hint;
    return made;
}

ReadinessCheck processorCheck(const Json& reply)
{
    const Json cpu = parseStringMap(jsonField(reply, "cpu"));
    const QString name = jsonText(jsonField(cpu, "name"));
    if (name.isEmpty()) {
        return check(ReadinessCheckId::cpu, CheckStatus::unknown, ReadinessValueKind::cpuNotDetected);
    }
    const CpuClassification classified = classifyCpuForWin11(name);
    const std::int64_t cores = parseLenientInt(jsonField(cpu, "cores"));
    const std::int64_t clock = nominalClockFromName(name).value_or(0);
    CheckStatus status = classified.support == CpuSupport::yes ? CheckStatus::pass
        : classified.support == CpuSupport::no                 ? CheckStatus::fail
                                                               : CheckStatus::unknown;
    ReadinessCheck made = check(ReadinessCheckId::cpu, status, ReadinessValueKind::cpuName, std::nullopt, name);
    // 0 means the count or clock is unknown, which never fails the check.
    if (cores > 0 && cores < 2) {
        made.value.lowCores = cores;
    }
    if (clock > 0 && clock < 1000) {
        made.value.lowClockMhz = clock;
    }
    if (made.value.lowCores || made.value.lowClockMhz) {
        made.status = CheckStatus::fail;
    }
    if (classified.support == CpuSupport::no) {
        made.hint = ReadinessHintKind::cpuNote;
        made.cpuNote = classified.note;
    }
    return made;
}

ReadinessCheck tpmCheck(const Json& reply)
{
    const Json tpm = parseStringMap(jsonField(reply, "tpm"));
    const QString error = jsonText(jsonField(tpm, "error"));
    if (!error.isEmpty()) {
        return check(ReadinessCheckId::tpm, CheckStatus::unknown, ReadinessValueKind::readErrorNeedsAdmin,
                     ReadinessHintKind::tpmElevate, error);
    }
    if (!parseLenientBool(jsonField(tpm, "present"))) {
        return check(ReadinessCheckId::tpm, CheckStatus::fail, ReadinessValueKind::tpmMissing, ReadinessHintKind::tpmMissing);
    }
    const QString spec = jsonText(jsonField(tpm, "spec"));
    if (!spec.startsWith(QLatin1Char('2'))) {
        return spec.isEmpty()
            ? check(ReadinessCheckId::tpm, CheckStatus::fail, ReadinessValueKind::tpmUnreadableVersion)
            : check(ReadinessCheckId::tpm, CheckStatus::fail, ReadinessValueKind::tpmWrongVersion, std::nullopt, spec);
    }
    if (optionalBool(jsonField(tpm, "enabled")) == false) {
        return check(ReadinessCheckId::tpm, CheckStatus::warn, ReadinessValueKind::tpmDisabled, ReadinessHintKind::tpmEnable);
    }
    return check(ReadinessCheckId::tpm, CheckStatus::pass, ReadinessValueKind::tpmEnabled, std::nullopt, spec);
}

ReadinessCheck secureBootCheck(const Json& reply)
{
    const QString firmware = jsonText(jsonField(reply, "firmwareType"));
    const std::optional<bool> secureBoot = optionalBool(jsonField(reply, "secureBoot"));
    const QString upper = firmware.toUpper();
    if (upper == QLatin1String("BIOS") || upper == QLatin1String("LEGACY")) {
        return check(ReadinessCheckId::secureBoot, CheckStatus::fail, ReadinessValueKind::firmwareLegacy,
                     ReadinessHintKind::legacyFirmware);
    }
    if (firmware == QLatin1String("Unknown") && !secureBoot) {
        const QString error = jsonText(jsonField(reply, "secureBootError"));
        return error.isEmpty()
            ? check(ReadinessCheckId::secureBoot, CheckStatus::unknown, ReadinessValueKind::firmwareUnknown)
            : check(ReadinessCheckId::secureBoot, CheckStatus::unknown, ReadinessValueKind::readErrorNeedsAdmin, std::nullopt, error);
    }
    if (!secureBoot) {
        return check(ReadinessCheckId::secureBoot, CheckStatus::unknown, ReadinessValueKind::secureBootNeedsAdmin,
                     ReadinessHintKind::secureBootElevate);
    }
    if (*secureBoot) {
        return check(ReadinessCheckId::secureBoot, CheckStatus::pass, ReadinessValueKind::secureBootEnabled);
    }
    return check(ReadinessCheckId::secureBoot, CheckStatus::warn, ReadinessValueKind::secureBootDisabled,
                 ReadinessHintKind::secureBootEnable);
}

ReadinessCheck memoryCheck(const Json& reply)
{
    const std::int64_t bytes = parseLenientInt(jsonField(reply, "totalRamBytes"));
    if (bytes <= 0) {
        return check(ReadinessCheckId::ram, CheckStatus::unknown, ReadinessValueKind::ramUnreadable);
    }
    const double gib = static_cast<double>(bytes) / kGiB;
    // Windows keeps part of the memory for itself: 3.75 GiB and more count as 4.
    if (gib + 0.25 >= 4.0) {
        return check(ReadinessCheckId::ram, CheckStatus::pass, ReadinessValueKind::ramAmount, std::nullopt,
                     QString::number(gib, 'f', gib < 10.0 ? 1 : 0));
    }
    return check(ReadinessCheckId::ram, CheckStatus::fail, ReadinessValueKind::ramLow, ReadinessHintKind::ramUpgrade,
                 QString::number(gib, 'f', 1));
}

ReadinessCheck diskCheck(const Json& reply)
{
    const std::int64_t bytes = parseLenientInt(jsonField(reply, "sysDiskSizeBytes"));
    if (bytes <= 0) {
        return check(ReadinessCheckId::disk, CheckStatus::unknown, ReadinessValueKind::diskUnreadable);
    }
    const double gib = static_cast<double>(bytes) / kGiB;
    ReadinessCheck made = gib >= 64.0 ? check(ReadinessCheckId::disk, CheckStatus::pass, ReadinessValueKind::diskOk)
                                      : check(ReadinessCheckId::disk, CheckStatus::fail, ReadinessValueKind::diskLow);
    made.value.text = QString::number(gib, 'f', 0);
    made.value.secondText = jsonText(jsonField(reply, "sysDriveLetter"));
    return made;
}

ReadinessCheck graphicsCheck(const Json& reply)
{
    const std::vector<Json> adapters = parseMapList(jsonField(reply, "gpus"));
    if (adapters.empty()) {
        return check(ReadinessCheckId::graphics, CheckStatus::unknown, ReadinessValueKind::gpuNone);
    }
    QStringList names;
    bool modern = false;
    bool anyVersion = false;
    for (const Json& adapter : adapters) {
        names << jsonText(jsonField(adapter, "name"));
        if (const std::optional<std::int64_t> version = parseOptionalInt(jsonField(adapter, "driverMajorVer"))) {
            anyVersion = true;
            modern = modern || *version >= 10;
        }
    }
    ReadinessCheck made = modern ? check(ReadinessCheckId::graphics, CheckStatus::pass, ReadinessValueKind::gpuNames)
        : anyVersion ? check(ReadinessCheckId::graphics, CheckStatus::warn, ReadinessValueKind::gpuNames, ReadinessHintKind::gpuOldDriver)
                     : check(ReadinessCheckId::graphics, CheckStatus::unknown, ReadinessValueKind::gpuNames,
                             ReadinessHintKind::gpuVersionUnreadable);
    made.value.texts = names;
    return made;
}

bool anyWith(const std::vector<ReadinessCheck>& checks, CheckStatus status)
{
    return std::any_of(checks.begin(), checks.end(), [status](const ReadinessCheck& c) { return c.status == status; });
}

} // namespace

QString toString(CheckStatus status)
{
    return enumValueName(kCheckStatusNames, status);
}

QString toString(Win11Verdict verdict)
{
    return enumValueName(kWin11VerdictNames, verdict);
}

Win11Verdict win11VerdictOf(const std::vector<ReadinessCheck>& checks)
{
    if (anyWith(checks, CheckStatus::fail)) {
        return Win11Verdict::notEligible;
    }
    if (anyWith(checks, CheckStatus::unknown)) {
        return Win11Verdict::unknown;
    }
    if (anyWith(checks, CheckStatus::warn)) {
        return Win11Verdict::eligibleAfterFix;
    }
    return Win11Verdict::eligible;
}

Win11Readiness parseWin11Readiness(const Json& reply)
{
    Win11Readiness readiness;
    readiness.checks = { processorCheck(reply), tpmCheck(reply), secureBootCheck(reply),
                         memoryCheck(reply), diskCheck(reply), graphicsCheck(reply) };
    readiness.verdict = win11VerdictOf(readiness.checks);
    readiness.isWindows11Plus = parseLenientBool(jsonField(reply, "isWindows11Plus"));
    return readiness;
}

QCoro::Task<Win11Readiness> checkWindows11Readiness(SystemQueryService& service)
{
    const Json reply = co_await service.runScript(
        QStringLiteral("assets/scripts/probes/win11_readiness.ps1"), {}, std::chrono::seconds(30));
    if (!reply.is_object()) {
        throw FormatError("win11_readiness.ps1 did not return an object");
    }
    co_return parseWin11Readiness(reply);
}

} // namespace brenvik

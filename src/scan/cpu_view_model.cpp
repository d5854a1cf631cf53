#include "scan/cpu_view_model.h"

#include "base/app_theme.h"

namespace brenvik {

namespace {

QString countOrDash(std::int64_t count)
{
    return count < 1 ? QStringLiteral("-") : QString::number(count);
}

QString withUnitOrDash(std::optional<std::int64_t> value, const char* unit)
{
    return value ? QString::number(*value) + QLatin1String(unit) : QStringLiteral("-");
}

QString cacheOrDash(std::int64_t kilobytes)
{
    return kilobytes < 1 ? QStringLiteral("-") : QString::number(kilobytes) + QStringLiteral(" KB");
}

} // namespace

std::optional<CpuIdentityCard> cpuIdentityCard(const CpuInfo& cpu, const AppLocalizations& l)
{
    CpuIdentityCard card;
    if (cpu.identityMatches == true) {
        card.identityCase = CpuIdentityCase::matches;
        card.color = health::good;
        card.title = l.cpuIdentityMatchTitle();
        card.chip = l.cpuIdentityMatchChip();
        card.text = l.cpuIdentityMatchText();
    } else if (cpu.identityMatches == false) {
        card.identityCase = CpuIdentityCase::mismatch;
        card.color = health::critical;
        card.title = l.cpuIdentityMismatchTitle();
        card.chip = l.cpuIdentityMismatchChip();
        card.text = l.cpuIdentityMismatchText();
    } else if (cpu.isVirtualMachine) {
        card.identityCase = CpuIdentityCase::virtualMachine;
        card.color = health::unknown;
        card.title = l.cpuIdentityVmTitle();
        card.chip = l.cpuIdentityVmChip();
        card.text = l.cpuIdentityVmText();
    } else {
        return std::nullopt;
    }
    if (!cpu.cpuidBrand.isEmpty()) {
        card.showsNames = true;
        card.reportedName = cpu.name.isEmpty() ? QStringLiteral("-") : cpu.name;
        card.hardwareName = cpu.cpuidBrand;
    }
    return card;
}

CpuDetails cpuDetails(const CpuInfo& cpu, const AppLocalizations& l)
{
    CpuDetails details;
    details.identity = cpuIdentityCard(cpu, l);
    details.rows = {
        {CpuRowKind::fullName, l.cpuFullName(), cpu.name.isEmpty() ? l.unknownValue() : cpu.name, {}, std::nullopt},
        {CpuRowKind::physicalCores, l.cpuPhysicalCores(), countOrDash(cpu.cores), {}, std::nullopt},
        {CpuRowKind::logicalThreads, l.cpuLogicalThreads(), countOrDash(cpu.logicalProcessors), {}, std::nullopt},
        {CpuRowKind::baseClock, l.rowBaseClock(), withUnitOrDash(cpu.nominalClockMhz, " MHz"), {}, std::nullopt},
        {CpuRowKind::currentClock, l.cpuCurrentClock(), withUnitOrDash(cpu.liveClock, " MHz"), {}, std::nullopt},
        {CpuRowKind::l2Cache, l.cpuL2Cache(), cacheOrDash(cpu.l2CacheKb), {}, std::nullopt},
        {CpuRowKind::l3Cache, l.cpuL3Cache(), cacheOrDash(cpu.l3CacheKb), {}, std::nullopt},
        {CpuRowKind::socket, l.cpuSocket(), cpu.socket.isEmpty() ? QStringLiteral("-") : cpu.socket, {}, std::nullopt},
    };
    return details;
}

} // namespace brenvik

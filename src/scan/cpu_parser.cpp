#include "scan/cpu_parser.h"

#include "system/json_readers.h"

#include <QRegularExpression>

#include <cmath>

namespace brenvik {

namespace {

QString normalisedName(const QString& name)
{
    static const QRegularExpression whiteRuns(QStringLiteral(R"(\s+)"));
    return name.trimmed().toUpper().replace(whiteRuns, QStringLiteral(" "));
}

} // namespace

std::optional<std::int64_t> nominalClockFromName(const QString& name)
{
    static const QRegularExpression ghz(
        QStringLiteral(R"(@\s*(\d+(?:\.\d+)?)\s*GHz)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression mhz(QStringLiteral(R"(@\s*(\d{3,4})\s*MHz)"), QRegularExpression::CaseInsensitiveOption);
    if (const auto match = ghz.match(name); match.hasMatch()) {
        bool ok = false;
        const double value = match.captured(1).toDouble(&ok);
        if (ok && value > 0.2 && value < 10.0) {
            return static_cast<std::int64_t>(std::round(value * 1000.0));
        }
    }
    if (const auto match = mhz.match(name); match.hasMatch()) {
        return match.captured(1).toLongLong();
    }
    return std::nullopt;
}

bool cpuNamesMatch(const QString& windowsName, const QString& cpuidBrand)
{
    const QString shown = normalisedName(windowsName);
    const QString actual = normalisedName(cpuidBrand);
    return shown.isEmpty() || actual.isEmpty() || shown == actual;
}

CpuInfo parseCpu(
    const Json& reply, std::optional<std::int64_t> liveClockMhz, const std::optional<QString>& cpuidBrand, bool isVirtualMachine)
{
    const std::vector<Json> processors = parseMapList(jsonField(reply, "cpu"));
    if (processors.empty()) {
        return {};
    }
    const Json& first = processors.front();
    CpuInfo cpu;
    cpu.name = jsonText(jsonField(first, "Name"));
    cpu.cores = parseLenientInt(jsonField(first, "NumberOfCores"));
    cpu.logicalProcessors = parseLenientInt(jsonField(first, "NumberOfLogicalProcessors"));
    cpu.maxClockMhz = parseLenientInt(jsonField(first, "MaxClockSpeed"));
    cpu.currentClockMhz = parseLenientInt(jsonField(first, "CurrentClockSpeed"));
    cpu.liveClock = liveClockMhz;
    cpu.l2CacheKb = parseLenientInt(jsonField(first, "L2CacheSize"));
    cpu.l3CacheKb = parseLenientInt(jsonField(first, "L3CacheSize"));
    cpu.socket = jsonText(jsonField(first, "SocketDesignation"));
    cpu.processorId = jsonText(jsonField(first, "ProcessorId"));
    cpu.cpuidBrand = cpuidBrand.value_or(QString());
    cpu.nominalClockMhz = nominalClockFromName(cpu.cpuidBrand.isEmpty() ? cpu.name : cpu.cpuidBrand);
    if (cpuidBrand && !isVirtualMachine) {
        cpu.identityMatches = cpuNamesMatch(cpu.name, *cpuidBrand);
    }
    cpu.isVirtualMachine = isVirtualMachine;
    return cpu;
}

} // namespace brenvik

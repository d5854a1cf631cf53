#include "system/sensor_fakes_test_support.h"

#include <QFile>

namespace brenvik::testing {

namespace {

FakeCpuTempExports* currentCpu = nullptr;
FakeDellFanExports* currentFan = nullptr;

std::int32_t cpuIsSupported()
{
    currentCpu->calls.emplace_back("isSupported");
    return currentCpu->supported;
}

std::int32_t cpuOpen(const std::uint8_t* module, std::int32_t size, std::int32_t* lastError)
{
    currentCpu->calls.emplace_back("open");
    currentCpu->openedModule.assign(module, module + size);
    *lastError = 1275;
    return currentCpu->openResult;
}

std::int32_t cpuRead(double* package, double* core, std::int32_t* tjMax)
{
    currentCpu->calls.emplace_back("read");
    *package = currentCpu->package;
    *core = currentCpu->hottestCore;
    *tjMax = 100;
    return currentCpu->readResult;
}

void cpuClose()
{
    currentCpu->calls.emplace_back("close");
}

std::int32_t fanOpen(const std::uint8_t* module, std::int32_t size, std::int32_t* lastError)
{
    currentFan->calls.emplace_back("open");
    currentFan->openedModule.assign(module, module + size);
    *lastError = 50;
    return currentFan->openResult;
}

std::int32_t fanQuery(std::int32_t kind, std::int32_t fan, std::int32_t state, std::int32_t* value)
{
    FakeDellFanExports& fake = *currentFan;
    fake.calls.push_back("query " + std::to_string(kind) + ' ' + std::to_string(fan) + ' ' + std::to_string(state));
    if (fake.fans.count(fan) == 0) {
        return 5;
    }
    if (kind == 0) {
        *value = 0;
        return 0;
    }
    if (kind == 1) {
        const auto speed = fake.rawSpeeds.find(fan);
        if (speed == fake.rawSpeeds.end()) {
            return 5;
        }
        *value = speed->second;
        return 0;
    }
    const auto nominal = fake.nominalSpeeds.find({ fan, state });
    if (kind != 2 || nominal == fake.nominalSpeeds.end()) {
        return 5;
    }
    *value = nominal->second;
    return 0;
}

void fanClose()
{
    currentFan->calls.emplace_back("close");
}

} // namespace

FakeCpuTempExports::FakeCpuTempExports()
{
    table.add("CpuTempIsSupportedCpu", cpuIsSupported)
        .add("CpuTempOpen", cpuOpen)
        .add("CpuTempRead", cpuRead)
        .add("CpuTempClose", cpuClose);
    currentCpu = this;
}

FakeCpuTempExports::~FakeCpuTempExports()
{
    currentCpu = nullptr;
}

FakeDellFanExports::FakeDellFanExports()
{
    table.add("DellFanOpen", fanOpen).add("DellFanQuery", fanQuery).add("DellFanClose", fanClose);
    currentFan = this;
}

FakeDellFanExports::~FakeDellFanExports()
{
    currentFan = nullptr;
}

std::vector<std::string> FakeDellFanExports::callsStartingWith(const std::string& prefix) const
{
    std::vector<std::string> matching;
    for (const std::string& call : calls) {
        if (call.rfind(prefix, 0) == 0) {
            matching.push_back(call);
        }
    }
    return matching;
}

QString ModuleFolder::write(const QString& name, const QByteArray& content) const
{
    QFile file(pathOf(name));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(content);
    }
    return file.fileName();
}

QString ModuleFolder::pathOf(const QString& name) const
{
    return m_dir.filePath(name);
}

} // namespace brenvik::testing

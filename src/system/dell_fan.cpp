#include "system/dell_fan.h"

#include "system/enum_names.h"
#include "system/json_readers.h"

#include <algorithm>
#include <utility>

namespace brenvik {

namespace {

// What DellFanQuery is asked.
constexpr std::int32_t kFanStatus = 0;
constexpr std::int32_t kCurrentSpeed = 1;
constexpr std::int32_t kNominalSpeed = 2;
constexpr std::int32_t kFanCount = 4;
constexpr std::int32_t kFanStates = 3;

constexpr int kMaxRpm = 10000;
// Above this a nominal speed can only be in RPM already.
constexpr std::int32_t kRpmNominalThreshold = 1000;

// Models whose firmware misbehaves when asked: never queried.
const std::array<QString, 4> kBlockedModels = {
    QStringLiteral("Inspiron 7720"),
    QStringLiteral("Vostro 3360"),
    QStringLiteral("XPS13 9333"),
    QStringLiteral("Dell System XPS L502X"),
};

// Models whose firmware reports the speed in RPM rather than in units of 30.
const std::array<QString, 3> kRpmModels = {
    QStringLiteral("Latitude D520"),
    QStringLiteral("Studio"),
    QStringLiteral("MXC051"),
};

DellFanStatus statusOfOpenCode(std::int32_t code)
{
    switch (code) {
    case 0:
        return DellFanStatus::ok;
    case 1:
        return DellFanStatus::driverMissing;
    case 2:
        return DellFanStatus::accessDenied;
    case 3:
        return DellFanStatus::moduleRejected;
    case 4:
        return DellFanStatus::unsupportedBios;
    default:
        return DellFanStatus::readFailed;
    }
}

} // namespace

QString toString(DellFanStatus status)
{
    return enumValueName(kDellFanStatusNames, status);
}

std::optional<DellFanStatus> parseDellFanStatus(std::string_view name)
{
    return parseEnumValueName<DellFanStatus>(kDellFanStatusNames, name);
}

QCoro::Task<std::optional<MachineIdentity>> probeMachineIdentity(SystemQueryService& service)
{
    std::optional<Json> system;
    // Built apart: GCC mishandles a braced list inside a co_await expression.
    const QStringList properties { QStringLiteral("Manufacturer"), QStringLiteral("Model") };
    try {
        system = co_await service.queryCimFirst(QStringLiteral("Win32_ComputerSystem"), properties);
    } catch (...) {
        co_return std::nullopt;
    }
    if (!system) {
        co_return std::nullopt;
    }
    co_return MachineIdentity { jsonText(jsonField(*system, "Manufacturer")), jsonText(jsonField(*system, "Model")) };
}

PawnIoDellFan::PawnIoDellFan(std::function<const NativeLibrary*()> library, QString modulePath, MachineIdentityProbe identity)
    : m_library(std::move(library))
    , m_modulePath(std::move(modulePath))
    , m_identity(std::move(identity))
{
}

std::optional<std::int32_t> PawnIoDellFan::query(std::int32_t kind, std::int32_t fan, std::int32_t state) const
{
    std::int32_t value = 0;
    if (m_bindings->query(kind, fan, state, &value) != 0) {
        return std::nullopt;
    }
    return value;
}

PawnIoDellFan::Qualification PawnIoDellFan::refused(DellFanStatus status)
{
    Qualification refusal;
    refusal.status = status;
    return refusal;
}

QCoro::Task<PawnIoDellFan::Qualification> PawnIoDellFan::qualify()
{
    if (!m_bindAttempted) {
        m_bindAttempted = true;
        m_bindings = DellFanBindings::bind(m_library());
    }
    if (!m_bindings) {
        co_return refused(DellFanStatus::nativeMissing);
    }
    std::optional<std::vector<std::uint8_t>> module = readPawnIoModule(m_modulePath);
    if (!module) {
        co_return refused(DellFanStatus::moduleMissing);
    }
    const std::optional<MachineIdentity> identity = co_await m_identity();
    if (!identity || !identity->manufacturer.trimmed().toLower().contains(QLatin1String("dell"))) {
        co_return refused(DellFanStatus::notDell);
    }
    QString model = identity->model.trimmed();
    if (std::find(kBlockedModels.begin(), kBlockedModels.end(), model) != kBlockedModels.end()) {
        co_return refused(DellFanStatus::blacklisted);
    }
    co_return Qualification { DellFanStatus::ok, std::move(*module), std::move(model) };
}

DellFanStatus PawnIoDellFan::connect(const Qualification& machine)
{
    std::int32_t lastError = 0;
    const DellFanStatus opened = statusOfOpenCode(
        m_bindings->open(machine.module.data(), static_cast<std::int32_t>(machine.module.size()), &lastError));
    if (opened != DellFanStatus::ok) {
        return opened;
    }

    m_fans.clear();
    for (std::int32_t fan = 0; fan < kFanCount; ++fan) {
        if (query(kFanStatus, fan)) {
            m_fans.push_back(fan);
        }
    }
    if (m_fans.empty()) {
        m_bindings->close();
        return DellFanStatus::noFans;
    }

    bool nominalInRpm = false;
    for (const std::int32_t fan : m_fans) {
        for (std::int32_t state = 0; state < kFanStates; ++state) {
            const std::optional<std::int32_t> nominal = query(kNominalSpeed, fan, state);
            nominalInRpm = nominalInRpm || (nominal && *nominal > kRpmNominalThreshold);
        }
    }
    const bool rpmModel = std::any_of(kRpmModels.begin(), kRpmModels.end(),
        [&machine](const QString& entry) { return machine.model.contains(entry); });
    m_multiplier = rpmModel || nominalInRpm ? 1 : 30;
    return DellFanStatus::ok;
}

QCoro::Task<std::optional<std::vector<int>>> PawnIoDellFan::readSpeeds()
{
    if (!m_opened) {
        if (m_status != DellFanStatus::ok || m_opening) {
            co_return std::nullopt;
        }
        m_opening = true;
        const std::uint64_t generation = m_generation;
        const Qualification machine = co_await qualify();
        if (generation != m_generation) {
            // Reset while the identity was being asked (the driver is being
            // changed): this attempt is void and opens nothing.
            co_return std::nullopt;
        }
        m_opening = false;
        m_status = machine.status == DellFanStatus::ok ? connect(machine) : machine.status;
        if (m_status != DellFanStatus::ok) {
            co_return std::nullopt;
        }
        m_opened = true;
    }

    std::vector<int> speeds;
    for (const std::int32_t fan : m_fans) {
        const std::optional<std::int32_t> raw = query(kCurrentSpeed, fan);
        if (!raw) {
            continue;
        }
        const std::int64_t rpm = static_cast<std::int64_t>(*raw) * m_multiplier;
        if (*raw >= 0 && rpm <= kMaxRpm) {
            speeds.push_back(static_cast<int>(rpm));
        }
    }
    if (speeds.empty()) {
        m_status = DellFanStatus::readFailed;
        co_return std::nullopt;
    }
    m_status = DellFanStatus::ok;
    co_return speeds;
}

void PawnIoDellFan::reset()
{
    if (m_opened) {
        m_bindings->close();
    }
    m_opened = false;
    m_opening = false;
    ++m_generation;
    m_fans.clear();
    m_status = DellFanStatus::ok;
}

} // namespace brenvik

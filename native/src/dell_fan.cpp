#include "dell_fan.h"

#include "pawnio.h"

#include <span>

namespace brenvik::native {

namespace {

constexpr std::uint32_t kFanStatus = 0x00A3;
constexpr std::uint32_t kFanSpeed = 0x02A3;
constexpr std::uint32_t kNominalSpeed = 0x04A3;

constexpr std::uint32_t kHighestFanOrState = 3;

} // namespace

// The only commands that ever reach the firmware: three read-only queries.
std::optional<SmmQuery> smmQueryFor(std::int32_t kind, std::uint32_t fan, std::uint32_t state)
{
    switch (kind) {
    case 0:
        return SmmQuery { kFanStatus, fan, 0xFF };
    case 1:
        return SmmQuery { kFanSpeed, fan, 0xFFFF };
    case 2:
        return SmmQuery { kNominalSpeed, fan + state * 256, 0xFFFF };
    default:
        return std::nullopt;
    }
}

std::array<std::uint8_t, 80> encodeSmmRequest(const SmmQuery& query)
{
    return pawnio::encodeRequest<6>("ioctl_query_smm", { query.command, 0, 0, query.argument, 0, 0 });
}

std::optional<std::uint32_t> smmAnswer(const SmmQuery& query, std::uint64_t firstReplyWord)
{
    const auto answer = static_cast<std::uint32_t>(firstReplyWord);
    // All ones or the command echoed back is how the firmware says it did not handle the call.
    if ((answer & 0xFFFFu) == 0xFFFFu || answer == query.command) {
        return std::nullopt;
    }
    return answer & query.mask;
}

DriverCode DellFanController::open(const std::uint8_t* module, std::int32_t size, std::int32_t* lastError)
{
    if (lastError != nullptr) {
        *lastError = 0;
    }
    const std::lock_guard lock(m_mutex);
    if (m_device != kInvalidDevice) {
        return DriverCode::ok;
    }
    if (module == nullptr || size < 1) {
        return DriverCode::badArguments;
    }
    const pawnio::Connection connection = pawnio::connect(m_io, std::span(module, static_cast<std::size_t>(size)));
    if (lastError != nullptr) {
        *lastError = static_cast<std::int32_t>(connection.error);
    }
    m_device = connection.handle;
    // The module refuses machines whose firmware lacks the interface.
    if (connection.code == DriverCode::moduleRejected && connection.error == win32_error::notSupported) {
        return DriverCode::unsupported;
    }
    return connection.code;
}

DriverCode DellFanController::query(std::int32_t kind, std::int32_t fan, std::int32_t state, std::int32_t* value)
{
    const auto fanIndex = static_cast<std::uint32_t>(fan);
    const auto fanState = static_cast<std::uint32_t>(state);
    if (value == nullptr || fanIndex > kHighestFanOrState || fanState > kHighestFanOrState) {
        return DriverCode::badArguments;
    }
    *value = 0;
    const std::optional<SmmQuery> query = smmQueryFor(kind, fanIndex, fanState);
    if (!query) {
        return DriverCode::badArguments;
    }

    const std::lock_guard lock(m_mutex);
    if (m_device == kInvalidDevice) {
        return DriverCode::notOpen;
    }
    const auto request = encodeSmmRequest(*query);
    std::array<std::uint64_t, 6> reply {};
    if (!pawnio::execute(m_io, m_device, request, reply)) {
        return DriverCode::readFailed;
    }
    const std::optional<std::uint32_t> answer = smmAnswer(*query, reply[0]);
    if (!answer) {
        return DriverCode::readFailed;
    }
    *value = static_cast<std::int32_t>(*answer);
    return DriverCode::ok;
}

void DellFanController::close()
{
    const std::lock_guard lock(m_mutex);
    pawnio::disconnect(m_io, m_device);
}

} // namespace brenvik::native

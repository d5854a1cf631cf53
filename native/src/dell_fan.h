#pragma once

#include "device_io.h"
#include "result_codes.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>

namespace brenvik::native {

// One SMM call of the fan interface: the command code, its argument and the
// bits of the answer that hold the value.
struct SmmQuery {
    std::uint32_t command = 0;
    std::uint64_t argument = 0;
    std::uint32_t mask = 0;
};

// Kind 0 fan status, 1 current speed, 2 nominal speed at a fan state; none for
// any other kind. Fan and state must already be checked (0 to 3).
std::optional<SmmQuery> smmQueryFor(std::int32_t kind, std::uint32_t fan, std::uint32_t state);

// The 80-byte execute request of the DellSMM module's query function.
std::array<std::uint8_t, 80> encodeSmmRequest(const SmmQuery& query);

// The value in the first reply word, or none when the firmware did not answer.
std::optional<std::uint32_t> smmAnswer(const SmmQuery& query, std::uint64_t firstReplyWord);

// Dell fan queries through a PawnIO connection that carries the DellSMM
// module. Independent of the temperature connection: its own handle and mutex.
class DellFanController {
public:
    explicit DellFanController(DeviceIo& io)
        : m_io(io)
    {
    }

    DriverCode open(const std::uint8_t* module, std::int32_t size, std::int32_t* lastError);
    DriverCode query(std::int32_t kind, std::int32_t fan, std::int32_t state, std::int32_t* value);
    void close();

private:
    DeviceIo& m_io;
    std::mutex m_mutex;
    DeviceHandle m_device = kInvalidDevice;
};

} // namespace brenvik::native

#pragma once

#include "fakes.h"
#include "pawnio.h"

#include <map>
#include <set>
#include <string>

namespace brenvik::native::testing {

// The PawnIO driver as the library sees it: the device opens (or fails with
// `openError`), the module loads (or fails with `loadError`), and execute
// requests are decoded and answered by `reply`.
class FakePawnIo {
public:
    FakeDeviceIo io;
    std::uint32_t loadError = 0;
    std::vector<std::vector<std::uint8_t>> loadedModules;
    // Answers a decoded execute call; none makes the driver call fail.
    std::function<std::optional<std::vector<std::uint64_t>>(const std::string& function, const std::vector<std::uint64_t>& args)>
        reply;
    // Overrides how many bytes the driver claims to have returned.
    std::optional<std::uint32_t> bytesReturned;

    explicit FakePawnIo(std::uint32_t openError = 0)
    {
        io.openErrors[pawnio::kDevicePath] = openError;
        io.answer = [this](const ControlCall& call, void* output) { return answer(call, output); };
    }

    std::vector<std::string> executedFunctions() const
    {
        std::vector<std::string> names;
        for (const ControlCall& call : io.calls) {
            if (call.code == pawnio::kExecute) {
                names.emplace_back(reinterpret_cast<const char*>(call.input.data()));
            }
        }
        return names;
    }

private:
    DeviceControlResult answer(const ControlCall& call, void* output)
    {
        if (call.code == pawnio::kLoadModule) {
            if (loadError != 0) {
                return DeviceControlResult { false, 0, loadError };
            }
            loadedModules.push_back(call.input);
            return DeviceControlResult { true, 0, 0 };
        }
        if (call.code != pawnio::kExecute || call.input.size() < 32 || (call.input.size() - 32) % 8 != 0 || call.input[31] != 0) {
            return DeviceControlResult { false, 0, 87 };
        }
        const std::string function(reinterpret_cast<const char*>(call.input.data()));
        std::vector<std::uint64_t> args;
        for (std::size_t at = 32; at < call.input.size(); at += 8) {
            args.push_back(readLe64(call.input.data() + at));
        }
        const auto words = reply ? reply(function, args) : std::nullopt;
        if (!words) {
            return DeviceControlResult { false, 0, 31 };
        }
        const std::size_t room = call.outputSize / 8;
        std::memcpy(output, words->data(), 8 * std::min(room, words->size()));
        const auto returned = static_cast<std::uint32_t>(8 * std::min(room, words->size()));
        return DeviceControlResult { true, bytesReturned.value_or(returned), 0 };
    }
};

} // namespace brenvik::native::testing

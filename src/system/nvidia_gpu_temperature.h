#pragma once

#include <QCoro/QCoroTask>

#include <optional>

namespace brenvik {

// The NVIDIA graphics processor's temperature in °C, from "nvidia-smi"; none
// when the tool is missing, fails, or prints anything but one plausible
// number (a machine with two NVIDIA processors prints two lines). Never throws.
QCoro::Task<std::optional<double>> readNvidiaGpuTemperature();

} // namespace brenvik

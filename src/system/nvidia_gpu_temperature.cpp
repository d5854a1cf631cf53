#include "system/nvidia_gpu_temperature.h"

#include "system/process_runner.h"

#include <exception>

namespace brenvik {

QCoro::Task<std::optional<double>> readNvidiaGpuTemperature()
{
    QStringList arguments;
    arguments << QStringLiteral("--query-gpu=temperature.gpu") << QStringLiteral("--format=csv,noheader,nounits");
    QString text;
    try {
        const ProcessOutput output = co_await runProcess(QStringLiteral("nvidia-smi"), arguments);
        text = output.stdoutText.trimmed();
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
    bool ok = false;
    const double celsius = text.toDouble(&ok);
    if (!ok || !(celsius > 0.0 && celsius < 150.0)) {
        co_return std::nullopt;
    }
    co_return celsius;
}

} // namespace brenvik

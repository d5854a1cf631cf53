#include "base/json.h"
#include "system/nvidia_gpu_temperature.h"
#include "system/system_test_support.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using testing::await;

class NvidiaGpuTemperatureTest : public testing::SimulatedHostTest {
protected:
    void answer(const QByteArray& stdoutText, int exitCode = 0) const
    {
        writeProfileFile(QStringLiteral("tools/nvidia-smi.json"),
            R"([{"args": ["--query-gpu=temperature.gpu", "--format=csv,noheader,nounits"], "stdout": )"
                + QByteArray::fromStdString(Json(stdoutText.toStdString()).dump()) + R"(, "exitCode": )"
                + QByteArray::number(exitCode) + "}]");
    }
};

TEST_F(NvidiaGpuTemperatureTest, OnePlausibleNumberOrNothing)
{
    struct Case {
        QByteArray stdoutText;
        int exitCode;
        std::optional<double> expected;
    };
    const Case cases[] = {
        { "47\r\n", 0, 47.0 },
        { "  63.5 \r\n", 0, 63.5 },
        // The tool's exit code says nothing about the reading.
        { "58\r\n", 2, 58.0 },
        // One line per NVIDIA processor: no single answer.
        { "47\r\n52\r\n", 0, std::nullopt },
        { "[N/A]\r\n", 0, std::nullopt },
        { "NVIDIA-SMI has failed because it couldn't communicate with the NVIDIA driver.\r\n", 9, std::nullopt },
        { "", 0, std::nullopt },
        { "0\r\n", 0, std::nullopt },
        { "-5\r\n", 0, std::nullopt },
        { "150\r\n", 0, std::nullopt },
        { "149.9\r\n", 0, 149.9 },
        { "inf\r\n", 0, std::nullopt },
        { "nan\r\n", 0, std::nullopt },
    };
    for (const Case& c : cases) {
        answer(c.stdoutText, c.exitCode);
        EXPECT_EQ(await(readNvidiaGpuTemperature()), c.expected) << c.stdoutText.toStdString();
    }
}

TEST_F(NvidiaGpuTemperatureTest, MissingToolGivesNoneAtOnce)
{
    // A machine without the tool: the host has no entry for it and fails.
    EXPECT_EQ(await(readNvidiaGpuTemperature()), std::nullopt);

    // A program that cannot be started at all.
    qputenv("BRENVIK_SIMHOST", "/nonexistent/brenvik-simhost");
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(await(readNvidiaGpuTemperature()), std::nullopt);
    EXPECT_LT(clock.elapsed(), 10000) << "failed at the start, not at the tool's 30 s limit";
}

} // namespace
} // namespace brenvik

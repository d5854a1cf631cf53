// Time from process start to the first painted frame, offscreen: the program's
// shell against a minimal Qt Widgets window, both started the same way in the
// same run. Each iteration starts a fresh process and stops the clock when
// the process reports its first frame.

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

void firstFrame(benchmark::State& state, const char* program)
{
    // A fresh home for each run, so the program starts as on a new machine.
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), QDir(home.path()).filePath(QStringLiteral("data")));
    const QString path = QDir(QStringLiteral(BRENVIK_FIRST_FRAME_PROGRAMS)).filePath(QLatin1String(program));
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(environment);
        const auto start = std::chrono::steady_clock::now();
        process.start(path, {});
        bool framed = false;
        while (!framed && process.waitForReadyRead(20000)) {
            framed = process.readAllStandardOutput().contains("frame");
        }
        const auto end = std::chrono::steady_clock::now();
        if (!framed) {
            state.SkipWithError("the program reported no first frame");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        process.waitForFinished(20000);
    }
}

} // namespace

BENCHMARK_CAPTURE(firstFrame, minimal_window, "first-frame-minimal")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(firstFrame, one_line_of_text, "first-frame-text")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(firstFrame, brenvik_shell, "first-frame-brenvik")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

BENCHMARK_MAIN();

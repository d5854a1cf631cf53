// The PowerShell daemon against a fresh host process per command, and the
// reply parser on a 1 MB and an 8 MB reply arriving in 64 KB chunks. Both run
// against the simulated host built beside the benchmarks' tree (build/bin).
#include "system/powershell_daemon.h"
#include "system/powershell_reply_parser.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <malloc.h>

namespace {

using namespace brenvik;

constexpr int kCommands = 200;
constexpr qsizetype kChunk = 64 * 1024;

PowerShellHost simulatedHost()
{
    return PowerShellHost { QStringLiteral(BRENVIK_BIN_DIR "/brenvik-simhost"), powerShellArguments(), std::nullopt };
}

// Runs a command to its end on the event loop.
QString runNow(PowerShellDaemon& daemon, const QString& command)
{
    QEventLoop loop;
    QString reply;
    bool done = false;
    auto task = [](PowerShellDaemon& d, QString c, QString& out, bool& finished, QEventLoop& l) -> QCoro::Task<void> {
        out = co_await d.run(c);
        finished = true;
        l.quit();
    }(daemon, command, reply, done, loop);
    if (!done) {
        loop.exec();
    }
    return reply;
}

void check(const QString& reply)
{
    if (reply != QLatin1String("ok")) {
        std::fprintf(stderr, "unexpected reply: %s\n", qPrintable(reply));
        std::exit(1);
    }
}

// One long-lived process: what a command costs once the daemon runs.
void BM_DaemonCommand(benchmark::State& state)
{
    PowerShellDaemon daemon(simulatedHost());
    check(runNow(daemon, QStringLiteral("'ok'")));
    for (auto _ : state) {
        check(runNow(daemon, QStringLiteral("'ok'")));
    }
}
BENCHMARK(BM_DaemonCommand)->Iterations(kCommands)->Unit(benchmark::kMicrosecond);

// A new process for every command: start, preamble, readiness, command, exit.
void BM_FreshHostPerCommand(benchmark::State& state)
{
    for (auto _ : state) {
        PowerShellDaemon daemon(simulatedHost());
        check(runNow(daemon, QStringLiteral("'ok'")));
    }
}
BENCHMARK(BM_FreshHostPerCommand)->Iterations(kCommands)->Unit(benchmark::kMicrosecond);

QString replyOfSize(qsizetype bytes)
{
    QString body;
    body.reserve(bytes + 64);
    const QString line = QStringLiteral("{\"Name\":\"Disk\",\"Size\":511101496320,\"Status\":\"OK\"},\r\n");
    while (body.size() < bytes) {
        body += line;
    }
    return QStringLiteral("<<<BGN:c1>>>\r\n") + body + QStringLiteral("\r\n<<<EOR:c1>>>\r\n");
}

void BM_ParseReply(benchmark::State& state)
{
    const QString output = replyOfSize(state.range(0) * 1024 * 1024);
    for (auto _ : state) {
        PowerShellReplyParser parser;
        std::size_t replies = 0;
        for (qsizetype at = 0; at < output.size(); at += kChunk) {
            replies += parser.append(QStringView(output).mid(at, kChunk)).size();
        }
        if (replies != 1) {
            state.SkipWithError("the reply was not found");
        }
    }
    state.SetBytesProcessed(state.iterations() * output.size() * qsizetype(sizeof(QChar)));
}
BENCHMARK(BM_ParseReply)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Both reply sizes are parsed in memory the allocator keeps. By default
    // glibc hands blocks this large back to the kernel on every free, and
    // the fresh pages of the next 16 MB buffer would cost more than parsing it.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

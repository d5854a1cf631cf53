#include "system/process_runner.h"

#include "system/completion.h"
#include "system/probe_errors.h"
#include "system/system_tools.h"

#include <QProcess>
#include <QStringDecoder>

#include <memory>

namespace brenvik {

namespace {

// How a started program ended: its exit code, or that it could not start.
struct Ending {
    bool started = true;
    int exitCode = 0;
};

} // namespace

QCoro::Task<ProcessOutput> runProcess(QString executable, QStringList arguments, std::chrono::milliseconds limit)
{
    const ToolCommand command = systemToolCommand(executable, arguments);
    QProcess process;
    auto ended = std::make_shared<Completion<Ending>>();
    QObject::connect(&process, &QProcess::finished, [ended](int exitCode, QProcess::ExitStatus) {
        ended->complete(Ending { true, exitCode });
    });
    QObject::connect(&process, &QProcess::errorOccurred, [ended](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            ended->complete(Ending { false, -1 });
        }
    });
    process.start(command.program, command.arguments);

    Ending ending;
    try {
        ending = co_await ended->wait(limit);
    } catch (const WaitTimedOut&) {
        process.disconnect();
        process.kill();
        process.waitForFinished();
        throw DeadlineError(executable.toStdString() + " did not finish within " + std::to_string(limit.count()) + " ms");
    }
    if (!ending.started) {
        throw ProcessStartError("could not start " + executable.toStdString() + ": " + process.errorString().toStdString());
    }
    QStringDecoder decoder(QStringDecoder::System);
    co_return ProcessOutput { ending.exitCode, decoder.decode(process.readAllStandardOutput()) };
}

} // namespace brenvik

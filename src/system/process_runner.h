#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>

namespace brenvik {

// What a finished program left: its exit code and its standard output,
// decoded with the system's code page. Standard error is read but not kept.
struct ProcessOutput {
    int exitCode = 0;
    QString stdoutText;

    bool operator==(const ProcessOutput&) const = default;
};

// Runs a system tool ("powercfg", "nvidia-smi", ...; see systemToolCommand) or
// a program given by absolute path, directly (no shell), and waits for it. A
// program that cannot be started throws ProcessStartError; one still running at
// the limit is killed and DeadlineError is thrown. A non-zero exit code is no
// error: the caller reads it.
QCoro::Task<ProcessOutput> runProcess(
    QString executable, QStringList arguments, std::chrono::milliseconds limit = std::chrono::seconds(30));

} // namespace brenvik

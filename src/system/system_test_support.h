#pragma once

#include "base/json.h"
#include "system/completion.h"
#include "system/system_tools.h"
#include "testing/test_support.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace brenvik::testing {

// Tests against the simulated Windows host: each test gets its own temporary
// folder as the system temporary folder, its own machine profile folder to
// write fixtures into, its own sandbox for the simulated drives (which also
// holds the run's state), a record of every request the host answered, and
// the warnings the PowerShell daemon logs.
class SimulatedHostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString simhost() const;
    // The simulated host as the daemon's PowerShell, with extra host arguments.
    PowerShellHost host(const QStringList& extraArguments = {}) const;

    // Writes a file into the test's machine profile (BRENVIK_SIM_MACHINE
    // points at it for the whole test).
    void writeProfileFile(const QString& relativePath, const QByteArray& content) const;
    // Copies a machine profile of sim/machines into the test's own profile.
    void copyProfile(const QString& name) const;
    QString profileFolder() const { return m_profile.path(); }
    QString tempFolder() const { return m_temp.path(); }
    // BRENVIK_SIM_SANDBOX: the drive folders of windows.json are made here.
    QString sandboxFolder() const { return m_sandbox.path(); }

    // The requests the host recorded since the test began, oldest first,
    // each {"kind": "script" | "cim" | "command" | "tool", ...}; only those
    // of `kind` when one is given.
    std::vector<Json> recordedRequests(const std::string& kind = {}) const;

    // Log lines of the PowerShell daemon since the test began, "level: text".
    static QStringList logs();

private:
    QString recordFile() const;

    QTemporaryDir m_temp;
    QTemporaryDir m_profile;
    QTemporaryDir m_sandbox;
    QList<QPair<const char*, QByteArray>> m_savedEnvironment;
};

// Lets the event loop run for a while.
QCoro::Task<void> sleepFor(std::chrono::milliseconds duration);

// Awaits the completion (throws WaitTimedOut after `limit`).
QCoro::Task<void> completed(std::shared_ptr<Completion<std::monostate>> completion, std::chrono::milliseconds limit = std::chrono::seconds(10));

// Awaits a task that must fail with E and returns the message; records a
// test failure and returns none when it succeeds instead.
template <typename E, typename T> std::optional<std::string> awaitFailure(QCoro::Task<T>&& task)
{
    try {
        await(std::move(task));
    } catch (const E& error) {
        return std::string(error.what());
    }
    ADD_FAILURE() << "expected a failure";
    return std::nullopt;
}

} // namespace brenvik::testing

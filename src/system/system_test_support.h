#pragma once

#include "system/system_tools.h"
#include "testing/test_support.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

namespace brenvik::testing {

// Tests against the simulated Windows host: each test gets its own temporary
// folder as the system temporary folder, its own machine profile folder to
// write fixtures into, and the warnings the PowerShell daemon logs.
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
    QString profileFolder() const { return m_profile.path(); }
    QString tempFolder() const { return m_temp.path(); }

    // Log lines of the PowerShell daemon since the test began, "level: text".
    static QStringList logs();

private:
    QTemporaryDir m_temp;
    QTemporaryDir m_profile;
    QByteArray m_savedTemp;
    QByteArray m_savedMachine;
    QByteArray m_savedSimhost;
};

// Lets the event loop run for a while.
QCoro::Task<void> sleepFor(std::chrono::milliseconds duration);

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

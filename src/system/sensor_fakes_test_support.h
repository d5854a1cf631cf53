#pragma once

#include "system/native_library.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace brenvik::testing {

// The library's CPU temperature exports, answering what the test sets and
// logging every call ("isSupported", "open", "read", "close"). The exports are
// plain C functions, so one fake is current at a time: the latest made.
class FakeCpuTempExports {
public:
    FakeCpuTempExports();
    ~FakeCpuTempExports();
    FakeCpuTempExports(const FakeCpuTempExports&) = delete;
    FakeCpuTempExports& operator=(const FakeCpuTempExports&) = delete;

    NativeFunctionTable table;
    std::int32_t supported = 1;
    std::int32_t openResult = 0;
    std::int32_t readResult = 0;
    double package = 55.0;
    double hottestCore = 61.0;

    std::vector<std::string> calls;
    std::vector<std::uint8_t> openedModule;
};

// The library's Dell fan exports: the fans that exist, their nominal speed at
// each fan state and their current raw speed (a fan without one gives no
// answer). Calls are logged as "open", "close" and "query KIND FAN STATE".
class FakeDellFanExports {
public:
    FakeDellFanExports();
    ~FakeDellFanExports();
    FakeDellFanExports(const FakeDellFanExports&) = delete;
    FakeDellFanExports& operator=(const FakeDellFanExports&) = delete;

    NativeFunctionTable table;
    std::int32_t openResult = 0;
    std::set<std::int32_t> fans;
    std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> nominalSpeeds;
    std::map<std::int32_t, std::int32_t> rawSpeeds;

    std::vector<std::string> calls;
    std::vector<std::uint8_t> openedModule;

    // The logged calls that start with `prefix`.
    std::vector<std::string> callsStartingWith(const std::string& prefix) const;
};

// A folder holding module files for a test.
class ModuleFolder {
public:
    // Writes `name` with `content` and returns its path.
    QString write(const QString& name, const QByteArray& content) const;
    QString pathOf(const QString& name) const;

private:
    QTemporaryDir m_dir;
};

} // namespace brenvik::testing

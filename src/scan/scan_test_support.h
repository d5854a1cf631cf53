#pragma once

#include "base/app_localizations.h"
#include "base/json.h"
#include "hwtest/interactive_test_tally.h"
#include "scan/snapshot_builder.h"
#include "system/native_library.h"

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <deque>
#include <exception>
#include <memory>
#include <variant>

namespace brenvik::testing {

// The English catalogue the tests read the view models' texts against.
inline const EnglishLocalizations kEnglish;
inline const ArabicLocalizations kArabic;

// A probe reply or a part of one, written inline.
inline Json j(const char* text)
{
    return Json::parse(text);
}

// A fixture machine of src/scan/testdata/: everything its scan would read,
// and the hands-on tally its expected summary was worked out with.
struct FixtureMachine {
    RawScanReadings readings;
    InteractiveTestTally tally;
};

QString fixtureFile(const QString& machine, const QString& name);
QByteArray readFixture(const QString& machine, const QString& name);
Json readFixtureJson(const QString& machine, const QString& name);

FixtureMachine loadFixtureMachine(const QString& machine);

// The fixture machine's snapshot, taken at a fixed moment so that it can be saved.
DeviceSnapshot fixtureSnapshot(const QString& machine);

// Scans that take a moment and answer, in turn, what the test lined up: a
// snapshot, or an error that the scan throws.
struct FakeScans {
    std::deque<std::variant<DeviceSnapshot, std::exception_ptr>> answers;
    int started = 0;

    QCoro::Task<DeviceSnapshot> run();
};

// The expected summary's JSON text.
std::string goldenSummary(const QString& machine);

// While alive, the native library of the process is a fake answering the
// fixture machine's processor brand, hypervisor bit and NVMe health logs
// (other disks are not NVMe).
class FakeNativeMachine {
public:
    explicit FakeNativeMachine(const QString& machine);
    ~FakeNativeMachine();
    FakeNativeMachine(const FakeNativeMachine&) = delete;
    FakeNativeMachine& operator=(const FakeNativeMachine&) = delete;

private:
    NativeFunctionTable m_table;
    std::unique_ptr<NativeLibraryOverride> m_override;
};

} // namespace brenvik::testing

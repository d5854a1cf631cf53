#pragma once

#include "base/app_container.h"
#include "base/holder.h"
#include "hwtest/interactive_test_tally.h"

#include <QString>

#include <array>
#include <cstdint>
#include <map>

namespace brenvik {

// The hands-on tests, in the order every walk over them takes.
enum class InteractiveTestId { display, keyboard, touchpad, audio, camera, ports, network };

inline constexpr std::array<InteractiveTestId, 7> kInteractiveTestIds
    = { InteractiveTestId::display, InteractiveTestId::keyboard, InteractiveTestId::touchpad, InteractiveTestId::audio,
          InteractiveTestId::camera, InteractiveTestId::ports, InteractiveTestId::network };

enum class TestVerdict { pending, passed, failed, skipped };

struct InteractiveTestResult {
    TestVerdict verdict = TestVerdict::pending;
    // The technician's description of the problem, trimmed by the caller.
    QString note;
    std::int64_t problemCount = 0;

    bool operator==(const InteractiveTestResult&) const = default;
};

// The verdicts of this run of the program; a test without an entry is pending.
struct InteractiveTestResults {
    std::map<InteractiveTestId, InteractiveTestResult> results;

    InteractiveTestResult resultOf(InteractiveTestId id) const;

    bool operator==(const InteractiveTestResults&) const = default;
};

std::int64_t countFailedInteractiveTests(const InteractiveTestResults& results);

// Pending and skipped tests count in neither field.
InteractiveTestTally countInteractiveResults(const InteractiveTestResults& results);

// Kept in memory only; every recorded verdict or reset publishes a new value.
class InteractiveTestResultsNotifier : public ValueHolder<InteractiveTestResults> {
public:
    using ValueHolder::ValueHolder;
};

// Sets the result of one test, replacing an earlier one.
void recordInteractiveResult(
    InteractiveTestResultsNotifier& holder, InteractiveTestId id, std::int64_t count, const QString& note, TestVerdict verdict);
void resetInteractiveResults(InteractiveTestResultsNotifier& holder);

inline const HolderDef<InteractiveTestResultsNotifier> interactiveTestResultsHolder { "interactiveTestResults",
    [](AppContainer&) { return std::make_unique<InteractiveTestResultsNotifier>(); } };

} // namespace brenvik

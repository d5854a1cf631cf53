#pragma once

#include "base/app_container.h"
#include "base/holder.h"
#include "hwtest/interactive_test_tally.h"

#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>

namespace brenvik {

// The hands-on tests, in the order every walk over them takes.
enum class InteractiveTestId { display, keyboard, touchpad, audio, camera, ports, network };

inline constexpr std::array<InteractiveTestId, 7> kInteractiveTestIds
    = { InteractiveTestId::display, InteractiveTestId::keyboard, InteractiveTestId::touchpad, InteractiveTestId::audio,
          InteractiveTestId::camera, InteractiveTestId::ports, InteractiveTestId::network };

// The value names, as the route of each test uses them ("/tests/display").
inline constexpr std::array<std::string_view, 7> kInteractiveTestIdNames
    = { "display", "keyboard", "touchpad", "audio", "camera", "ports", "network" };

QString toString(InteractiveTestId id);
std::optional<InteractiveTestId> parseInteractiveTestId(std::string_view name);

// "/tests/" and the test's value name.
QString interactiveTestRoute(InteractiveTestId id);

enum class TestVerdict { pending, passed, failed, skipped };

inline constexpr std::array<std::string_view, 4> kTestVerdictNames = { "pending", "passed", "failed", "skipped" };

QString toString(TestVerdict verdict);
std::optional<TestVerdict> parseTestVerdict(std::string_view name);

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

// Tests with any verdict but pending; a skipped test counts as done.
std::int64_t countCompletedInteractiveTests(const InteractiveTestResults& results);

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

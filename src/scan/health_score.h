#pragma once

#include "hwtest/interactive_test_tally.h"
#include "scan/critical_issue.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace brenvik {

struct DeviceSnapshot;

// Best first.
enum class Grade { aPlus, a, bPlus, b, c, d, f };

// "A+" ... "F".
QString gradeLabel(Grade grade);

// The grade a score of 0 to 100 reaches.
Grade gradeFor(std::int64_t score);

struct HealthScore {
    // None when no component could be judged on this machine.
    std::optional<std::int64_t> score;
    std::optional<Grade> grade;
    std::vector<CriticalIssue> criticalIssues;

    bool operator==(const HealthScore&) const = default;
};

// A weighted mean over battery, storage, memory, display and the hands-on
// tests; a component that cannot be judged is left out of the mean.
HealthScore computeHealthScore(const DeviceSnapshot& snapshot, const InteractiveTestTally& tally);

} // namespace brenvik

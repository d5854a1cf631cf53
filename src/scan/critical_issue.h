#pragma once

#include "base/json.h"

#include <QString>

#include <optional>

namespace brenvik {

// A finding that overrides the grade. `legacy` is a finding stored by an older
// version as plain text; the scoring never produces it.
struct CriticalIssue {
    enum class Kind { failingDisk, cpuSpoof, weakBattery, legacy };

    Kind kind = Kind::failingDisk;
    // For cpuSpoof: the name Windows shows and the CPUID brand.
    QString shown;
    QString actual;
    // For legacy.
    QString text;

    static CriticalIssue failingDisk() { return { Kind::failingDisk, {}, {}, {} }; }
    static CriticalIssue cpuSpoof(const QString& shown, const QString& actual) { return { Kind::cpuSpoof, shown, actual, {} }; }
    static CriticalIssue weakBattery() { return { Kind::weakBattery, {}, {}, {} }; }
    static CriticalIssue legacy(const QString& text) { return { Kind::legacy, {}, {}, text }; }

    Json toJson() const;
    // None for anything that is not a known issue.
    static std::optional<CriticalIssue> fromJson(const Json& value);

    bool operator==(const CriticalIssue&) const = default;
};

} // namespace brenvik

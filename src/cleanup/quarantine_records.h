#pragma once

#include "base/json.h"
#include "base/micro_time.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace brenvik {

// One item a cleanup run moved into its run folder.
struct QuarantineEntry {
    // The item's name inside its run folder.
    QString storedName;
    // Where it came from, and where a restore puts it back.
    QString originalPath;
    std::int64_t sizeBytes = 0;
    bool isDirectory = false;
    // A CleanCategoryId value name; any text is accepted when read back.
    QString category;

    // The manifest entry, leniently: none without a "storedName" or
    // "originalPath"; "sizeBytes" an integer or a text holding one, else 0;
    // "isDirectory" true only as the boolean true; other values by their text.
    static std::optional<QuarantineEntry> fromJson(const Json& json);
    // {"storedName", "originalPath", "sizeBytes", "isDirectory", "category"} in that order.
    Json toJson() const;

    bool operator==(const QuarantineEntry&) const = default;
};

// One listed run folder.
struct QuarantineRun {
    QString path;
    // The run folder's last modification (now when it cannot be read).
    MicroTime createdAt;
    // Never empty for a listed run.
    std::vector<QuarantineEntry> entries;

    std::int64_t totalBytes() const;
    int itemCount() const { return static_cast<int>(entries.size()); }

    bool operator==(const QuarantineRun&) const = default;
};

struct RestoreReport {
    int restored = 0;
    // Something already is at the entry's original path.
    int skippedExisting = 0;
    // Refused: the path rules, a stored name that is no plain name, or a link on the way back.
    int rejected = 0;
    int failed = 0;

    bool operator==(const RestoreReport&) const = default;
};

// A JSON value as text: a text as it is, null as "", anything else as JSON.
QString jsonTextForm(const Json& value);

} // namespace brenvik

#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace brenvik {

// True when the text carries no usable identity: empty, blank, or one of the
// placeholder values firmware leaves in place of a serial number.
bool isPlaceholderIdentity(const std::optional<QString>& text);

// SHA-256 (64 lower-case hex digits) of the usable parts, upper-cased, trimmed
// and joined with "|"; empty when no part is usable.
QString hashIdentityParts(const std::vector<std::optional<QString>>& parts);

// The identity of a machine across visits; empty when it cannot be identified.
QString deviceFingerprint(const std::optional<QString>& biosSerial, const std::optional<QString>& boardSerial,
                          const std::optional<QString>& diskSerial, const std::optional<QString>& processorId);

// The fingerprint earlier versions stored, which always includes the disk serial.
QString legacyDeviceFingerprint(const std::optional<QString>& biosSerial, const std::optional<QString>& boardSerial,
                                const std::optional<QString>& diskSerial, const std::optional<QString>& processorId);

} // namespace brenvik

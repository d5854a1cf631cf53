#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace brenvik {

// The files of the PawnIO driver that ship in the folder "pawnio" beside the
// executable: the setup program and the two modules the library loads.
QString pawnIoFilePath(const QString& fileName);

// A module file's bytes, read whole; none when it is missing, unreadable,
// empty, or too large to hand to the library.
std::optional<std::vector<std::uint8_t>> readPawnIoModule(const QString& path);

} // namespace brenvik

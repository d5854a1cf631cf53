#pragma once

#include <QColor>

namespace brenvik {

// The colours the printed documents share, all fully opaque, so that the
// inspection report and the repair certificate speak one colour language.
struct DocumentPalette {
    // Improved, grades A+ and A, a score of 88 or more, a score change of zero or more.
    static inline const QColor green { 0x16, 0xA3, 0x4A };
    // Grades B+ and B, a score of 70 to 87.
    static inline const QColor lime { 0x65, 0xA3, 0x0D };
    // Degraded, grade C, a score of 55 to 69, the border of the hardware-changed box.
    static inline const QColor amber { 0xF5, 0x9E, 0x0B };
    // Needs attention, grades D and F, a score below 55, a negative score change.
    static inline const QColor red { 0xDC, 0x26, 0x26 };
    // Hardware changed.
    static inline const QColor violet { 0x7C, 0x3A, 0xED };
    // Background of the hardware-changed box.
    static inline const QColor paleAmber { 0xFE, 0xF3, 0xC7 };
    // The grade circle when no grade is known.
    static inline const QColor slate { 0x64, 0x74, 0x8B };

    // Unchanged verdicts and the report's contact line.
    static inline const QColor darkGrey { 0x61, 0x61, 0x61 };
    // Neutral score circle and change, secondary texts and footers.
    static inline const QColor grey { 0x75, 0x75, 0x75 };
    // Rules and table lines.
    static inline const QColor lineGrey { 0xBD, 0xBD, 0xBD };
    // Background of the device block.
    static inline const QColor blockFill { 0xF5, 0xF5, 0xF5 };
    // Fill of table headers.
    static inline const QColor headerFill { 0xFA, 0xFA, 0xFA };
    // Title line of the hardware-changed box.
    static inline const QColor brown { 0x79, 0x55, 0x48 };
};

} // namespace brenvik

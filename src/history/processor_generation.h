#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace brenvik {

// The years in which laptops with processors of one generation were launched.
struct ProcessorGeneration {
    std::int64_t firstYear = 0;
    std::int64_t lastYear = 0;

    bool operator==(const ProcessorGeneration&) const = default;
};

// The generation of the processor whose Windows processor id is given; its
// last eight hexadecimal digits are the processor signature (CPUID leaf 1,
// EAX). None for an id too short, not hexadecimal, zero, or of a processor
// not in the tables.
std::optional<ProcessorGeneration> processorGenerationOf(const QString& processorId);

} // namespace brenvik

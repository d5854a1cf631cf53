#include "history/processor_generation.h"
#include "testing/test_support.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;

// Processor ids as Windows reports them (feature flags, then the CPUID leaf 1
// EAX signature). The families and models are the processors' published
// signatures, and the years those of the tables for that family and model.
TEST(ProcessorGeneration, PublishedSignatures)
{
    const struct {
        const char* processor;
        QString id;
        std::optional<ProcessorGeneration> generation;
    } cases[] = {
        // family 6, model 0x8E (base model 0xE, extended model 0x8)
        { "Core i5-8250U", u"BFEBFBFF000806EA"_s, ProcessorGeneration { 2016, 2020 } },
        { "Core i7-10510U", u"BFEBFBFF000806EC"_s, ProcessorGeneration { 2016, 2020 } },
        { "Core i7-4700MQ (model 0x3C)", u"BFEBFBFF000306C3"_s, ProcessorGeneration { 2013, 2014 } },
        { "Core i5-5200U (model 0x3D)", u"BFEBFBFF000306D4"_s, ProcessorGeneration { 2014, 2015 } },
        { "Core i7-6700HQ (model 0x5E)", u"BFEBFBFF000506E3"_s, ProcessorGeneration { 2015, 2016 } },
        { "Core i7-1065G7 (model 0x7E)", u"BFEBFBFF000706E5"_s, ProcessorGeneration { 2019, 2020 } },
        { "Core i5-1135G7 (model 0x8C)", u"BFEBFBFF000806C1"_s, ProcessorGeneration { 2020, 2021 } },
        { "Core i7-1260P (model 0x9A)", u"BFEBFBFF000906A3"_s, ProcessorGeneration { 2022, 2023 } },
        { "Core i7-1360P (model 0xBA)", u"BFEBFBFF000B06A2"_s, ProcessorGeneration { 2023, 2025 } },
        { "Core Ultra 7 155H (model 0xAA)", u"BFEBFBFF000A06A4"_s, ProcessorGeneration { 2023, 2024 } },
        { "Core i3-8121U (model 0x66)", u"BFEBFBFF00060663"_s, ProcessorGeneration { 2018, 2018 } },
        // family 0xF + extended family 0x08 = 0x17
        { "Ryzen 7 2700U (0x17/0x11)", u"178BFBFF00810F10"_s, ProcessorGeneration { 2018, 2019 } },
        { "Ryzen 5 3500U (0x17/0x18)", u"178BFBFF00810F81"_s, ProcessorGeneration { 2019, 2020 } },
        { "Ryzen 7 4800U (0x17/0x60)", u"178BFBFF00860F01"_s, ProcessorGeneration { 2020, 2021 } },
        { "Ryzen 7 5700U (0x17/0x68)", u"178BFBFF00860F81"_s, ProcessorGeneration { 2021, 2022 } },
        // family 0xF + extended family 0x0A = 0x19, model bits 0 and extended model 5: 0x50, key 6480
        { "Ryzen 7 5800U (0x19/0x50)", u"178BFBFF00A50F00"_s, ProcessorGeneration { 2021, 2023 } },
        { "Ryzen 7 6800U (0x19/0x44)", u"178BFBFF00A40F41"_s, ProcessorGeneration { 2022, 2023 } },
        { "Ryzen 7 7840U (0x19/0x74)", u"178BFBFF00A70F41"_s, ProcessorGeneration { 2023, 2024 } },
        { "Ryzen 5 5600X (0x19/0x21)", u"178BFBFF00A20F10"_s, ProcessorGeneration { 2020, 2022 } },
        { "the signature alone, lower case", u"00a50f00"_s, ProcessorGeneration { 2021, 2023 } },
        { "blanks around the id", u"  BFEBFBFF000806EA  "_s, ProcessorGeneration { 2016, 2020 } },
        // Known signatures outside the tables.
        { "Ryzen 5 7520U (0x17/0xA0)", u"178BFBFF008A0F00"_s, std::nullopt },
        { "Core 2 Duo (6/0x17)", u"BFEBFBFF00010676"_s, std::nullopt },
        { "Pentium 4 (0xF/0x2, no extended family)", u"BFEBFBFF00000F29"_s, std::nullopt },
        // Ids that carry no signature.
        { "seven characters", u"00806EA"_s, std::nullopt },
        { "not hexadecimal", u"BFEBFBFF0008G6EA"_s, std::nullopt },
        { "a 0x prefix in the last eight", u"BFEBFBFF0x0806EA"_s, std::nullopt },
        { "a sign in the last eight", u"BFEBFBFF+00806EA"_s, std::nullopt },
        { "zero", u"0000000000000000"_s, std::nullopt },
        { "empty", QString(), std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.processor);
        EXPECT_EQ(processorGenerationOf(c.id), c.generation);
    }
}

} // namespace
} // namespace brenvik

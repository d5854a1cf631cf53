#include "history/processor_generation.h"

#include <algorithm>

namespace brenvik {

namespace {

struct GenerationRow {
    std::uint32_t key;
    ProcessorGeneration years;
};

// Family 6 (Intel), by model.
constexpr GenerationRow kIntelModels[] = {
    { 0x3C, { 2013, 2014 } },
    { 0x45, { 2013, 2014 } },
    { 0x46, { 2013, 2014 } },
    { 0x3D, { 2014, 2015 } },
    { 0x47, { 2015, 2015 } },
    { 0x4E, { 2015, 2016 } },
    { 0x5E, { 2015, 2016 } },
    { 0x8E, { 2016, 2020 } },
    { 0x9E, { 2017, 2019 } },
    { 0x66, { 2018, 2018 } },
    { 0x7E, { 2019, 2020 } },
    { 0xA5, { 2020, 2020 } },
    { 0xA6, { 2019, 2020 } },
    { 0x8C, { 2020, 2021 } },
    { 0x8D, { 2021, 2021 } },
    { 0xA7, { 2021, 2021 } },
    { 0x97, { 2021, 2023 } },
    { 0x9A, { 2022, 2023 } },
    { 0xB7, { 2022, 2023 } },
    { 0xBA, { 2023, 2025 } },
    { 0xBF, { 2023, 2024 } },
    { 0xAA, { 2023, 2024 } },
    { 0xBD, { 2024, 2025 } },
};

// Other families (AMD), by family × 256 + model.
constexpr GenerationRow kAmdModels[] = {
    { 0x17 * 256 + 0x11, { 2018, 2019 } },
    { 0x17 * 256 + 0x18, { 2019, 2020 } },
    { 0x17 * 256 + 0x60, { 2020, 2021 } },
    { 0x17 * 256 + 0x68, { 2021, 2022 } },
    { 0x17 * 256 + 0x71, { 2019, 2020 } },
    { 0x19 * 256 + 0x21, { 2020, 2022 } },
    { 0x19 * 256 + 0x50, { 2021, 2023 } },
    { 0x19 * 256 + 0x44, { 2022, 2023 } },
    { 0x19 * 256 + 0x61, { 2022, 2024 } },
    { 0x19 * 256 + 0x74, { 2023, 2024 } },
};

template <std::size_t N> std::optional<ProcessorGeneration> lookUp(const GenerationRow (&table)[N], std::uint32_t key)
{
    const auto row = std::find_if(std::begin(table), std::end(table), [key](const GenerationRow& r) { return r.key == key; });
    return row == std::end(table) ? std::nullopt : std::optional<ProcessorGeneration>(row->years);
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
        return u - u'0';
    }
    if (u >= u'A' && u <= u'F') {
        return u - u'A' + 10;
    }
    if (u >= u'a' && u <= u'f') {
        return u - u'a' + 10;
    }
    return -1;
}

std::optional<std::uint32_t> signatureOf(const QString& processorId)
{
    const QString id = processorId.trimmed();
    if (id.size() < 8) {
        return std::nullopt;
    }
    std::uint32_t signature = 0;
    for (const QChar c : id.right(8)) {
        const int digit = hexDigit(c);
        if (digit < 0) {
            return std::nullopt;
        }
        signature = signature * 16 + static_cast<std::uint32_t>(digit);
    }
    return signature == 0 ? std::nullopt : std::optional<std::uint32_t>(signature);
}

} // namespace

std::optional<ProcessorGeneration> processorGenerationOf(const QString& processorId)
{
    const std::optional<std::uint32_t> signature = signatureOf(processorId);
    if (!signature) {
        return std::nullopt;
    }
    const std::uint32_t baseFamily = (*signature >> 8) & 0xF;
    const std::uint32_t family = baseFamily == 0xF ? baseFamily + ((*signature >> 20) & 0xFF) : baseFamily;
    std::uint32_t model = (*signature >> 4) & 0xF;
    if (baseFamily == 0x6 || baseFamily == 0xF) {
        model += ((*signature >> 16) & 0xF) << 4;
    }
    return family == 6 ? lookUp(kIntelModels, model) : lookUp(kAmdModels, family * 256 + model);
}

} // namespace brenvik

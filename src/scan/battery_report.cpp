#include "scan/battery_report.h"

#include <QSet>
#include <QXmlStreamReader>

#include <array>
#include <string_view>

namespace brenvik {

namespace {

constexpr std::array<std::u16string_view, 7> kFieldNames {
    u"Id",
    u"SerialNumber",
    u"Manufacturer",
    u"Chemistry",
    u"DesignCapacity",
    u"FullChargeCapacity",
    u"CycleCount",
};

using FieldTexts = std::array<QString, kFieldNames.size()>;

struct OpenElement {
    // The entry whose "Battery" element this is, else -1.
    qsizetype batteryIndex = -1;
    // The entry and field whose text this element holds, when it is the first child of its name.
    qsizetype captureEntry = -1;
    std::size_t captureField = 0;
    QSet<QString> childNamesSeen;
};

std::optional<std::size_t> fieldIndex(QStringView name)
{
    for (std::size_t i = 0; i < kFieldNames.size(); ++i) {
        if (name == QStringView(kFieldNames[i].data(), static_cast<qsizetype>(kFieldNames[i].size()))) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<std::int64_t> reportInteger(QString text)
{
    text.remove(QLatin1Char(','));
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<std::int64_t>(value) : std::nullopt;
}

} // namespace

std::vector<BatteryReportEntry> parseBatteryReport(const QString& xml)
{
    std::vector<FieldTexts> texts;
    std::vector<OpenElement> stack;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            OpenElement element;
            const QStringView name = reader.name();
            if (!stack.empty() && stack.back().batteryIndex >= 0) {
                OpenElement& parent = stack.back();
                const QString childName = name.toString();
                if (!parent.childNamesSeen.contains(childName)) {
                    parent.childNamesSeen.insert(childName);
                    if (const auto field = fieldIndex(name)) {
                        element.captureEntry = parent.batteryIndex;
                        element.captureField = *field;
                    }
                }
            }
            if (name == u"Battery") {
                element.batteryIndex = static_cast<qsizetype>(texts.size());
                texts.emplace_back();
            }
            stack.push_back(std::move(element));
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!stack.empty()) {
                stack.pop_back();
            }
            break;
        case QXmlStreamReader::Characters:
            for (const OpenElement& open : stack) {
                if (open.captureEntry >= 0) {
                    texts[static_cast<std::size_t>(open.captureEntry)][open.captureField].append(reader.text());
                }
            }
            break;
        default:
            break;
        }
    }
    if (reader.hasError()) {
        return {};
    }
    std::vector<BatteryReportEntry> entries;
    entries.reserve(texts.size());
    for (const FieldTexts& t : texts) {
        BatteryReportEntry entry;
        entry.id = t[0].trimmed();
        entry.serialNumber = t[1].trimmed();
        entry.manufacturer = t[2].trimmed();
        entry.chemistry = t[3].trimmed();
        entry.designCapacity = reportInteger(t[4]);
        entry.fullChargeCapacity = reportInteger(t[5]);
        entry.cycleCount = reportInteger(t[6]);
        entries.push_back(entry);
    }
    return entries;
}

} // namespace brenvik

#include "scan/display_parser.h"

#include "system/json_readers.h"

#include <QRegularExpression>

#include <cmath>

namespace brenvik {

namespace {

std::optional<double> diagonalFrom(const Json& imageSize)
{
    const auto horizontal = jsonNonZeroInt(jsonField(imageSize, "MaxHorizontalImageSize"));
    const auto vertical = jsonNonZeroInt(jsonField(imageSize, "MaxVerticalImageSize"));
    if (!horizontal || !vertical || *horizontal < 1 || *vertical < 1) {
        return std::nullopt;
    }
    const double h = static_cast<double>(*horizontal);
    const double v = static_cast<double>(*vertical);
    const double inches = std::sqrt(h * h + v * v) / 2.54;
    return inches > 0.0 ? std::optional<double>(inches) : std::nullopt;
}

// The adapter's four-digit key in the display-adapter class, from the driver
// key Windows records for the device ("{class GUID}\0001").
std::optional<std::int64_t> driverKeyIndex(const QString& driverKey)
{
    static const QRegularExpression index(QStringLiteral(R"(\\(\d{4})$)"));
    const auto match = index.match(driverKey);
    return match.hasMatch() ? std::optional<std::int64_t>(match.captured(1).toLongLong()) : std::nullopt;
}

class RegistryMatcher {
public:
    explicit RegistryMatcher(const std::vector<GpuRegistryMemory>& entries)
        : m_entries(entries)
        , m_taken(entries.size(), false)
    {
    }

    std::optional<std::int64_t> bytesFor(const QString& adapterName, const QString& driverKey)
    {
        if (const auto index = driverKeyIndex(driverKey)) {
            for (std::size_t i = 0; i < m_entries.size(); ++i) {
                if (!m_taken[i] && m_entries[i].index == *index) {
                    return take(i);
                }
            }
        }
        if (!adapterName.isEmpty()) {
            for (std::size_t i = 0; i < m_entries.size(); ++i) {
                if (!m_taken[i] && m_entries[i].adapterName.trimmed().compare(adapterName, Qt::CaseInsensitive) == 0) {
                    return take(i);
                }
            }
        }
        return std::nullopt;
    }

private:
    std::int64_t take(std::size_t i)
    {
        m_taken[i] = true;
        return m_entries[i].bytes;
    }

    const std::vector<GpuRegistryMemory>& m_entries;
    std::vector<bool> m_taken;
};

MonitorPanel panelFrom(const Json& monitor, const Json& imageSize)
{
    MonitorPanel panel;
    panel.manufacturer = edidText(jsonField(monitor, "ManufacturerName"));
    panel.friendlyName = edidText(jsonField(monitor, "UserFriendlyName"));
    panel.serial = edidText(jsonField(monitor, "SerialNumberID"));
    panel.yearOfManufacture = parseLenientInt(jsonField(monitor, "YearOfManufacture"));
    panel.weekOfManufacture = parseLenientInt(jsonField(monitor, "WeekOfManufacture"));
    const Json& active = jsonField(monitor, "Active");
    panel.active = active.is_null() || parseLenientBool(active);
    panel.diagonalInches = diagonalFrom(imageSize);
    return panel;
}

} // namespace

std::optional<QString> GpuAdapter::resolutionLabel() const
{
    if (width <= 0 || height <= 0) {
        return std::nullopt;
    }
    return QString::number(width) + QStringLiteral(" × ") + QString::number(height);
}

std::optional<GpuAdapter> DisplayInfo::primaryAdapter() const
{
    for (const GpuAdapter& adapter : adapters) {
        if (adapter.status.toLower() == QLatin1String("ok") && adapter.width > 0) {
            return adapter;
        }
    }
    return adapters.empty() ? std::nullopt : std::optional<GpuAdapter>(adapters.front());
}

QString edidText(const Json& value)
{
    if (!value.is_array()) {
        return {};
    }
    QString text;
    for (const Json& element : value) {
        const std::int64_t code = parseLenientInt(element);
        if (code == 0) {
            break;
        }
        if (code >= 32 && code <= 126) {
            text.append(QChar(static_cast<char16_t>(code)));
        }
    }
    return text.trimmed();
}

DisplayInfo parseDisplays(const Json& reply, const std::vector<GpuRegistryMemory>& registryMemory)
{
    const std::vector<Json> monitors = parseMapList(jsonField(reply, "monitors"));
    const std::vector<Json> imageSizes = parseMapList(jsonField(reply, "monParams"));
    const std::vector<Json> gpus = parseMapList(jsonField(reply, "gpu"));
    const Json noImageSize = Json::object();

    DisplayInfo info;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        info.panels.push_back(panelFrom(monitors[i], i < imageSizes.size() ? imageSizes[i] : noImageSize));
    }
    for (std::size_t i = monitors.size(); i < imageSizes.size(); ++i) {
        info.panels.push_back(panelFrom(noImageSize, imageSizes[i]));
    }

    RegistryMatcher registry(registryMemory);
    for (const Json& gpu : gpus) {
        GpuAdapter adapter;
        adapter.name = jsonText(jsonField(gpu, "Name"));
        adapter.driverVersion = jsonText(jsonField(gpu, "DriverVersion"));
        adapter.width = parseLenientInt(jsonField(gpu, "CurrentHorizontalResolution"));
        adapter.height = parseLenientInt(jsonField(gpu, "CurrentVerticalResolution"));
        adapter.refreshRateHz = parseLenientInt(jsonField(gpu, "CurrentRefreshRate"));
        adapter.videoProcessor = jsonText(jsonField(gpu, "VideoProcessor"));
        adapter.status = jsonText(jsonField(gpu, "Status"));
        adapter.adapterRamBytes = jsonNonZeroInt(jsonField(gpu, "AdapterRAM"));
        adapter.dedicatedMemoryBytes = registry.bytesFor(adapter.name, jsonText(jsonField(gpu, "DriverKey")));
        info.adapters.push_back(adapter);
    }
    return info;
}

} // namespace brenvik

#pragma once

#include "base/json.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace brenvik {

enum class WindowsLicenseState { activated, notActivated, gracePeriod, unknown };

// The machine's identity and its Windows installation.
struct SystemInfo {
    QString manufacturer;
    QString model;
    QString systemFamily;
    bool isLaptop = false;
    QString biosVersion;
    QString biosSerial;
    QString biosManufacturer;
    QString boardProduct;
    QString boardManufacturer;
    QString osCaption;
    QString osVersion;
    QString osBuild;
    QString osArchitecture;
    QString osInstallDate;
    std::optional<std::int64_t> uptimeSeconds;
    WindowsLicenseState windowsLicenseState = WindowsLicenseState::unknown;
    QString tpmVersion;
    std::optional<bool> secureBoot;
    QString firmwareType;
    QString boardSerial;
    std::optional<std::int64_t> bootTimeMs;

    bool operator==(const SystemInfo&) const = default;
};

// `reply` is the main probe's reply object.
SystemInfo parseSystemInfo(const Json& reply, std::optional<std::int64_t> bootTimeMs);

WindowsLicenseState licenseStateFromStatus(const Json& value);

// Whether the firmware names say the machine is a virtual one. Asked only when
// the processor's hypervisor bit is set: the bit alone is set on many real
// machines that run Windows' own virtualisation-based security.
bool looksVirtual(const QString& manufacturer, const QString& model, const QString& biosManufacturer, const QString& biosVersion);

} // namespace brenvik

#pragma once

#include "base/json.h"

#include <QSet>
#include <QString>

#include <cstdint>
#include <map>
#include <vector>

namespace brenvik {

// One ATA SMART attribute of a drive's vendor-specific data block.
struct SmartAttribute {
    std::int64_t id = 0;
    QString name;
    std::int64_t current = 0;
    std::int64_t worst = 0;
    // 48 bits, little-endian in the block.
    std::int64_t raw = 0;
    QString rawHex;

    bool operator==(const SmartAttribute&) const = default;
};

QString smartAttributeName(std::int64_t id);

// The attribute table of a VendorSpecific byte list. Throws FormatError
// "SMART byte out of range" for an element that is not a byte.
std::vector<SmartAttribute> parseSmartAttributes(const Json& vendorSpecific);

// The main probe's SMART tables, which name drives by an instance path, matched
// to the disks by serial number: disk DeviceId to its attributes.
std::map<QString, std::vector<SmartAttribute>> parseSmartData(const Json& reply);

// The DeviceIds of the disks whose drive predicts its own failure.
QSet<QString> parseSmartStatus(const Json& reply);

} // namespace brenvik

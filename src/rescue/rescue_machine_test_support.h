#pragma once

#include "base/json.h"
#include "testing/test_support.h"

#include <QByteArray>
#include <QFile>

namespace brenvik::testing {

// The worn laptop's windows.json (it runs the program as administrator) with
// a 16 GB FAT32 USB stick as E:, the drive a rescue package is written to and
// read back from.
inline QByteArray wornLaptopWithUsbStick()
{
    QFile file(sourceDir() + QStringLiteral("/sim/machines/worn-laptop/windows.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    Json windows = Json::parse(file.readAll().toStdString());
    windows["drives"]["E:"] = Json { { "folder", "E" }, { "fileSystem", "FAT32" }, { "sizeBytes", 15'373'729'792LL },
        { "freeBytes", 15'000'000'000LL }, { "type", "removable" }, { "label", "RESCUE" }, { "removable", true } };
    return QByteArray::fromStdString(windows.dump(2));
}

} // namespace brenvik::testing

#include "scan/hardware_inventory.h"

#include "data/device_fingerprint.h"
#include "scan/device_snapshot.h"
#include "scan/stored_json.h"

namespace brenvik {

namespace {

void putText(Json& object, const char* key, const QString& text)
{
    if (!text.isEmpty()) {
        object[key] = toStdString(text);
    }
}

void putInteger(Json& object, const char* key, const std::optional<std::int64_t>& value)
{
    if (value) {
        object[key] = *value;
    }
}

} // namespace

Json InventoryPart::toJson() const
{
    Json object = Json::object();
    object["kind"] = toStdString(enumName(kPartKindNames, kind));
    putText(object, "slot", slot);
    putText(object, "vendor", vendor);
    putText(object, "model", model);
    putText(object, "serial", serial);
    putInteger(object, "bytes", bytes);
    putInteger(object, "designMWh", designMWh);
    putInteger(object, "year", year);
    putInteger(object, "week", week);
    return object;
}

std::optional<InventoryPart> InventoryPart::fromJson(const Json& value)
{
    if (!value.is_object()) {
        return std::nullopt;
    }
    const Json& kindValue = jsonField(value, "kind");
    if (!kindValue.is_string()) {
        return std::nullopt;
    }
    const auto kind = enumFromName<PartKind>(kPartKindNames, toQString(kindValue.get<std::string>()));
    if (!kind) {
        return std::nullopt;
    }
    InventoryPart part;
    part.kind = *kind;
    part.slot = storedText(value, "slot");
    part.vendor = storedText(value, "vendor");
    part.model = storedText(value, "model");
    part.serial = storedText(value, "serial");
    part.bytes = storedInteger(value, "bytes");
    part.designMWh = storedInteger(value, "designMWh");
    part.year = storedInteger(value, "year");
    part.week = storedInteger(value, "week");
    return part;
}

std::vector<InventoryPart> readInventoryPartList(const Json& value)
{
    std::vector<InventoryPart> parts;
    if (!value.is_array()) {
        return parts;
    }
    for (const Json& element : value) {
        if (auto part = InventoryPart::fromJson(element)) {
            parts.push_back(*part);
        }
    }
    return parts;
}

Json HardwareInventory::toJson() const
{
    Json object = Json::object();
    if (board) {
        object["board"] = board->toJson();
    }
    object["disks"] = Json::array();
    for (const InventoryPart& part : disks) {
        object["disks"].push_back(part.toJson());
    }
    object["memory"] = Json::array();
    for (const InventoryPart& part : memory) {
        object["memory"].push_back(part.toJson());
    }
    if (panel) {
        object["panel"] = panel->toJson();
    }
    if (battery) {
        object["battery"] = battery->toJson();
    }
    return object;
}

HardwareInventory HardwareInventory::fromJson(const Json& object)
{
    HardwareInventory inventory;
    inventory.board = InventoryPart::fromJson(jsonField(object, "board"));
    inventory.disks = readInventoryPartList(jsonField(object, "disks"));
    inventory.memory = readInventoryPartList(jsonField(object, "memory"));
    inventory.panel = InventoryPart::fromJson(jsonField(object, "panel"));
    inventory.battery = InventoryPart::fromJson(jsonField(object, "battery"));
    return inventory;
}

HardwareInventory buildHardwareInventory(const DeviceSnapshot& snapshot)
{
    HardwareInventory inventory;
    const SystemInfo& system = snapshot.system;
    if (!isPlaceholderIdentity(system.boardSerial)) {
        InventoryPart board;
        board.kind = PartKind::board;
        board.model = system.boardProduct;
        board.serial = system.boardSerial;
        inventory.board = board;
    }
    for (const PhysicalDisk& disk : internalDisks(snapshot.storage)) {
        InventoryPart part;
        part.kind = PartKind::disk;
        part.model = disk.friendlyName;
        part.serial = disk.serialNumber;
        part.bytes = disk.sizeBytes;
        inventory.disks.push_back(part);
    }
    for (const MemoryModule& module : snapshot.memory.modules) {
        InventoryPart part;
        part.kind = PartKind::memory;
        part.slot = module.deviceLocator;
        part.vendor = module.manufacturer.trimmed();
        part.model = module.partNumber.trimmed();
        part.serial = module.serialNumber.trimmed();
        part.bytes = module.capacityBytes;
        inventory.memory.push_back(part);
    }
    if (system.isLaptop && snapshot.display.panels.size() == 1) {
        const MonitorPanel& panel = snapshot.display.panels.front();
        InventoryPart part;
        part.kind = PartKind::panel;
        part.vendor = panel.manufacturer;
        part.model = panel.friendlyName;
        part.serial = panel.serial;
        if (panel.yearOfManufacture > 0) {
            part.year = panel.yearOfManufacture;
        }
        if (panel.weekOfManufacture >= 1) {
            part.week = panel.weekOfManufacture;
        }
        inventory.panel = part;
    }
    const BatteryInfo& battery = snapshot.battery;
    if (battery.present) {
        InventoryPart part;
        part.kind = PartKind::battery;
        if (battery.packs.empty()) {
            part.model = battery.name;
            part.serial = battery.serial;
            part.designMWh = battery.designCapacityMwh;
        } else {
            part.model = battery.packs.front().name;
            part.serial = battery.packs.front().serial;
            part.designMWh = battery.packs.front().designCapacityMwh;
        }
        inventory.battery = part;
    }
    return inventory;
}

} // namespace brenvik

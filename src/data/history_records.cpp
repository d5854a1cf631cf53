#include "data/history_records.h"

#include "data/database_connection.h"

namespace brenvik {

QString Device::toString() const
{
    return RecordText("Device")
        .field("id", id)
        .field("fingerprint", fingerprint)
        .field("manufacturer", manufacturer)
        .field("model", model)
        .field("serialNumber", serialNumber)
        .field("cpuName", cpuName)
        .field("firstSeenAt", firstSeenAt)
        .field("lastSeenAt", lastSeenAt)
        .done();
}

Json Device::toJson() const
{
    Json json = Json::object();
    json["id"] = toJsonValue(id);
    json["fingerprint"] = toJsonValue(fingerprint);
    json["manufacturer"] = toJsonValue(manufacturer);
    json["model"] = toJsonValue(model);
    json["serialNumber"] = toJsonValue(serialNumber);
    json["cpuName"] = toJsonValue(cpuName);
    json["firstSeenAt"] = toJsonValue(firstSeenAt);
    json["lastSeenAt"] = toJsonValue(lastSeenAt);
    return json;
}

Device Device::fromRow(const ResultRow& row, const std::vector<int>& columns)
{
    return Device {
        .id = row.text(columns[0]),
        .fingerprint = row.text(columns[1]),
        .manufacturer = row.text(columns[2]),
        .model = row.text(columns[3]),
        .serialNumber = row.text(columns[4]),
        .cpuName = row.text(columns[5]),
        .firstSeenAt = row.dateTime(columns[6]),
        .lastSeenAt = row.dateTime(columns[7]),
    };
}

QString ScanSession::toString() const
{
    return RecordText("ScanSession")
        .field("id", id)
        .field("deviceId", deviceId)
        .field("startedAt", startedAt)
        .field("scanType", scanType)
        .field("overallScore", overallScore)
        .field("overallGrade", overallGrade)
        .field("customerName", customerName)
        .field("customerPhone", customerPhone)
        .field("batteryHealthPercent", batteryHealthPercent)
        .field("batteryCycleCount", batteryCycleCount)
        .field("storageVerdict", storageVerdict)
        .field("storageWearPercent", storageWearPercent)
        .field("ramTotalBytes", ramTotalBytes)
        .field("summaryJson", summaryJson)
        .field("notes", notes)
        .done();
}

Json ScanSession::toJson() const
{
    Json json = Json::object();
    json["id"] = toJsonValue(id);
    json["deviceId"] = toJsonValue(deviceId);
    json["startedAt"] = toJsonValue(startedAt);
    json["scanType"] = toJsonValue(scanType);
    json["overallScore"] = toJsonValue(overallScore);
    json["overallGrade"] = toJsonValue(overallGrade);
    json["customerName"] = toJsonValue(customerName);
    json["customerPhone"] = toJsonValue(customerPhone);
    json["batteryHealthPercent"] = toJsonValue(batteryHealthPercent);
    json["batteryCycleCount"] = toJsonValue(batteryCycleCount);
    json["storageVerdict"] = toJsonValue(storageVerdict);
    json["storageWearPercent"] = toJsonValue(storageWearPercent);
    json["ramTotalBytes"] = toJsonValue(ramTotalBytes);
    json["summaryJson"] = toJsonValue(summaryJson);
    json["notes"] = toJsonValue(notes);
    return json;
}

ScanSession ScanSession::fromRow(const ResultRow& row, const std::vector<int>& columns)
{
    return ScanSession {
        .id = row.text(columns[0]),
        .deviceId = row.text(columns[1]),
        .startedAt = row.dateTime(columns[2]),
        .scanType = row.text(columns[3]),
        .overallScore = row.optionalInteger(columns[4]),
        .overallGrade = row.text(columns[5]),
        .customerName = row.text(columns[6]),
        .customerPhone = row.text(columns[7]),
        .batteryHealthPercent = row.optionalReal(columns[8]),
        .batteryCycleCount = row.optionalInteger(columns[9]),
        .storageVerdict = row.text(columns[10]),
        .storageWearPercent = row.optionalInteger(columns[11]),
        .ramTotalBytes = row.integer(columns[12]),
        .summaryJson = row.utf8(columns[13]),
        .notes = row.text(columns[14]),
    };
}

size_t qHash(const Device& device, size_t seed)
{
    return qHashMulti(seed, device.id, device.fingerprint, device.manufacturer, device.model, device.serialNumber, device.cpuName,
        device.firstSeenAt, device.lastSeenAt);
}

size_t qHash(const ScanSession& session, size_t seed)
{
    return qHashMulti(seed, session.id, session.deviceId, session.startedAt, session.scanType, session.overallScore.value_or(-1),
        session.overallScore.has_value(), session.overallGrade, session.customerName, session.customerPhone,
        session.batteryHealthPercent.value_or(-1.0), session.batteryHealthPercent.has_value(),
        session.batteryCycleCount.value_or(-1), session.batteryCycleCount.has_value(), session.storageVerdict,
        session.storageWearPercent.value_or(-1), session.storageWearPercent.has_value(), session.ramTotalBytes,
        QByteArrayView(session.summaryJson), session.notes);
}

DevicesCompanion DevicesCompanion::insert(QString id, QString fingerprint, QDateTime firstSeenAt, QDateTime lastSeenAt)
{
    DevicesCompanion companion;
    companion.id = std::move(id);
    companion.fingerprint = std::move(fingerprint);
    companion.firstSeenAt = std::move(firstSeenAt);
    companion.lastSeenAt = std::move(lastSeenAt);
    return companion;
}

ScanSessionsCompanion ScanSessionsCompanion::insert(QString id, QString deviceId, QDateTime startedAt, std::string summaryJson)
{
    ScanSessionsCompanion companion;
    companion.id = std::move(id);
    companion.deviceId = std::move(deviceId);
    companion.startedAt = std::move(startedAt);
    companion.summaryJson = std::move(summaryJson);
    return companion;
}

} // namespace brenvik

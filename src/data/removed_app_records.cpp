#include "data/removed_app_records.h"

#include "data/database_connection.h"

#include <QHashFunctions>

namespace brenvik {

QString RemovedApp::toString() const
{
    return RecordText("RemovedApp")
        .field("id", id)
        .field("displayName", displayName)
        .field("publisher", publisher)
        .field("installLocation", installLocation)
        .field("registryKeyPath", registryKeyPath)
        .field("lastScanJson", lastScanJson)
        .field("removedAt", removedAt)
        .field("lastScannedAt", lastScannedAt)
        .done();
}

Json RemovedApp::toJson() const
{
    Json json = Json::object();
    json["id"] = toJsonValue(id);
    json["displayName"] = toJsonValue(displayName);
    json["publisher"] = toJsonValue(publisher);
    json["installLocation"] = toJsonValue(installLocation);
    json["registryKeyPath"] = toJsonValue(registryKeyPath);
    json["lastScanJson"] = toJsonValue(lastScanJson);
    json["removedAt"] = toJsonValue(removedAt);
    json["lastScannedAt"] = toJsonValue(lastScannedAt);
    return json;
}

RemovedApp RemovedApp::fromRow(const ResultRow& row, const std::vector<int>& columns)
{
    return RemovedApp {
        .id = row.text(columns[0]),
        .displayName = row.text(columns[1]),
        .publisher = row.text(columns[2]),
        .installLocation = row.text(columns[3]),
        .registryKeyPath = row.text(columns[4]),
        .lastScanJson = row.utf8(columns[5]),
        .removedAt = row.dateTime(columns[6]),
        .lastScannedAt = row.optionalDateTime(columns[7]),
    };
}

size_t qHash(const RemovedApp& app, size_t seed)
{
    return qHashMulti(seed, app.id, app.displayName, app.publisher, app.installLocation, app.registryKeyPath,
        QByteArrayView(app.lastScanJson), app.removedAt, app.lastScannedAt.value_or(QDateTime()));
}

RemovedAppsCompanion RemovedAppsCompanion::insert(QString id, QString displayName, QDateTime removedAt)
{
    RemovedAppsCompanion companion;
    companion.id = std::move(id);
    companion.displayName = std::move(displayName);
    companion.removedAt = std::move(removedAt);
    return companion;
}

} // namespace brenvik

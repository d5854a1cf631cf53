#include "programs/driver_health.h"

#include "system/json_readers.h"

namespace brenvik {

DriverHealth parseDriverHealth(const Json& reply)
{
    DriverHealth health;
    if (!reply.is_object()) {
        return health;
    }
    for (const Json& item : parseMapList(jsonField(reply, "problems"))) {
        health.problems.push_back({ jsonText(jsonField(item, "Name")), jsonText(jsonField(item, "PNPClass")),
            parseLenientInt(jsonField(item, "ConfigManagerErrorCode")) });
    }
    for (const Json& item : parseMapList(jsonField(reply, "updates"))) {
        health.updates.push_back({ jsonText(jsonField(item, "HotFixID")), jsonText(jsonField(item, "Description")),
            jsonText(jsonField(item, "InstalledOn")) });
    }
    return health;
}

QCoro::Task<DriverHealth> loadDriverHealth(SystemQueryService& service)
{
    co_return parseDriverHealth(co_await service.runScript(QStringLiteral("assets/scripts/probes/driver_health_snapshot.ps1")));
}

QString problemCodeText(const ProblemDevice& device, const AppLocalizations& l)
{
    switch (device.problemCode) {
    case 1:
        return l.problemCode1();
    case 3:
        return l.problemCode3();
    case 10:
        return l.problemCode10();
    case 12:
        return l.problemCode12();
    case 14:
        return l.problemCode14();
    case 16:
        return l.problemCode16();
    case 18:
        return l.problemCode18();
    case 19:
        return l.problemCode19();
    case 21:
        return l.problemCode21();
    case 22:
        return l.problemCode22();
    case 24:
        return l.problemCode24();
    case 28:
        return l.problemCode28();
    case 29:
        return l.problemCode29();
    case 31:
        return l.problemCode31();
    case 32:
        return l.problemCode32();
    case 33:
    case 34:
    case 35:
    case 36:
        return l.problemCodeResourceConflict();
    case 37:
        return l.problemCode37();
    case 38:
        return l.problemCode38();
    case 39:
        return l.problemCode39();
    case 40:
    case 42:
        return l.problemCodeRegistration();
    case 41:
        return l.problemCode41();
    case 43:
        return l.problemCode43();
    case 44:
        return l.problemCode44();
    case 45:
        return l.problemCode45();
    case 47:
        return l.problemCode47();
    case 48:
        return l.problemCode48();
    case 49:
        return l.problemCode49();
    case 52:
        return l.problemCode52();
    default:
        return l.problemCodeUnclassifiedPrefix() + QString::number(device.problemCode) + l.problemCodeUnclassifiedSuffix();
    }
}

} // namespace brenvik

#include "cleanup/quarantine_audit.h"

#include "cleanup/quarantine_names.h"
#include "system/windows_path.h"

namespace brenvik {

namespace {

Json lineStart(MicroTime at, CleanCategoryId category, const QString& path)
{
    Json line = Json::object();
    line["at"] = toStdString(at.toIsoLocalText());
    line["category"] = toStdString(toString(category));
    line["path"] = toStdString(path);
    return line;
}

} // namespace

Json auditRefusedLine(MicroTime at, CleanCategoryId category, const QString& path)
{
    Json line = lineStart(at, category, path);
    line["action"] = "skipped";
    line["reason"] = "path_not_allowed";
    return line;
}

Json auditDoneLine(MicroTime at, CleanCategoryId category, const QString& path, std::int64_t size, bool quarantined)
{
    Json line = lineStart(at, category, path);
    line["size"] = size;
    line["action"] = quarantined ? "quarantined" : "deleted";
    return line;
}

Json auditFailedLine(MicroTime at, CleanCategoryId category, const QString& path, const QString& reason, const QString& error)
{
    Json line = lineStart(at, category, path);
    line["action"] = "skipped";
    line["reason"] = toStdString(reason);
    line["error"] = toStdString(error);
    return line;
}

void appendAuditLine(FileLayer& files, const QString& runFolder, const Json& line)
{
    files.writeFile(joinWindowsPath(runFolder, QLatin1String(kAuditFileName)), QByteArray::fromStdString(line.dump() + "\n"),
        WriteMode::append);
}

} // namespace brenvik

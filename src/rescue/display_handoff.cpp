#include "rescue/display_handoff.h"

#include "base/formatters.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <limits>

namespace brenvik {

namespace {

constexpr qint64 kStillRunningMs = 15 * 60 * 1000;

std::optional<Json> readJsonFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    try {
        return Json::parse(bytes.constData(), bytes.constData() + bytes.size());
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

// The integer part of a JSON number, kept inside the range of an int so that
// an absurd value cannot overflow.
int integerPartOf(const Json& number)
{
    const double value = number.get<double>();
    if (!std::isfinite(value)) {
        return -1;
    }
    const double whole = std::trunc(value);
    return static_cast<int>(std::clamp(whole, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

QString textOf(const Json& value)
{
    return value.is_string() ? toQString(value.get<std::string>()) : QString();
}

} // namespace

QString rescueHandoffDirectory()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("rescue_handoff"));
}

DisplayDriverRestoreResult readDriverInstallResult(const std::optional<Json>& content, const QString& pendingPackageFolder)
{
    DisplayDriverRestoreResult result;
    result.packageFolder = pendingPackageFolder;
    if (!content || !content->is_object()) {
        result.error = QStringLiteral("unreadable");
        return result;
    }
    const QString reportedFolder = textOf(jsonField(*content, "packageFolder"));
    if (!reportedFolder.isEmpty()) {
        result.packageFolder = reportedFolder;
    }
    const QString error = textOf(jsonField(*content, "error"));
    if (!error.isEmpty()) {
        result.error = error;
        return result;
    }

    const Json& results = jsonField(*content, "results");
    Json outcomes = Json::array();
    if (results.is_array()) {
        outcomes = results;
    } else if (results.is_object()) {
        outcomes.push_back(results);
    }
    for (const Json& outcome : outcomes) {
        if (!outcome.is_object()) {
            continue;
        }
        if (jsonField(outcome, "needAdmin") == Json(true)) {
            result.needAdmin = true;
            continue;
        }
        const Json& code = jsonField(outcome, "exitCode");
        if (!code.is_number()) {
            result.failedExitCodes.append(-1);
            continue;
        }
        const double value = code.get<double>();
        if (value == 0) {
            ++result.installed;
        } else if (value == 3010 || value == 1641) {
            ++result.installed;
            result.rebootRequired = true;
        } else if (value == 259) {
            ++result.alreadyPresent;
        } else {
            result.failedExitCodes.append(integerPartOf(code));
        }
    }

    const Json& total = jsonField(*content, "total");
    result.total = total.is_number() ? integerPartOf(total) : static_cast<int>(outcomes.size());
    const qsizetype accounted
        = result.installed + result.alreadyPresent + result.failedExitCodes.size() + (result.needAdmin ? 1 : 0);
    if (result.total == 0) {
        result.error = QStringLiteral("no_infs");
    } else if (accounted < result.total) {
        result.error = QStringLiteral("incomplete");
    }
    return result;
}

std::optional<DisplayDriverRestoreResult> readRescueHandoff(const QString& folder, const QDateTime& now)
{
    try {
        QDir dir(folder);
        if (!dir.exists()) {
            return std::nullopt;
        }
        const QString pendingPath = dir.filePath(QStringLiteral("pending.json"));
        const bool pendingExists = QFile::exists(pendingPath);
        const std::optional<Json> pending = readJsonFile(pendingPath);
        const QString packageFolder = pending ? textOf(jsonField(*pending, "packagePath")) : QString();

        const QString resultPath = dir.filePath(QStringLiteral("result.json"));
        if (QFile::exists(resultPath)) {
            const DisplayDriverRestoreResult result = readDriverInstallResult(readJsonFile(resultPath), packageFolder);
            dir.removeRecursively();
            return result;
        }

        if (pending) {
            const std::optional<QDateTime> startedAt = tryParseDate(textOf(jsonField(*pending, "startedAt")));
            // A run started less than 15 minutes ago (or "in the future", with a
            // clock that moved back) may still be installing: look again next start.
            if (startedAt && now.toMSecsSinceEpoch() - startedAt->toMSecsSinceEpoch() <= kStillRunningMs) {
                return std::nullopt;
            }
        }
        dir.removeRecursively();
        if (!pendingExists) {
            return std::nullopt;
        }
        DisplayDriverRestoreResult noReport;
        noReport.packageFolder = packageFolder;
        noReport.error = QStringLiteral("no_report");
        return noReport;
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<DisplayDriverRestoreResult> readRescueHandoff()
{
    return readRescueHandoff(rescueHandoffDirectory(), QDateTime::currentDateTime());
}

} // namespace brenvik

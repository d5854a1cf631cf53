#include "rescue/rescue_package.h"

#include "base/formatters.h"
#include "system/file_tree.h"
#include "system/json_readers.h"
#include "system/thread_pool_task.h"

namespace brenvik {

namespace {

const QString kManifestName = QStringLiteral("manifest.json");

// Microseconds are written only when they are not zero; QDateTime keeps
// milliseconds, so they never are.
QString isoDateTime(const QDateTime& time)
{
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QString documentDateTime(const QDateTime& time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

Json optionalCount(const std::optional<std::int64_t>& count)
{
    return count ? Json(*count) : Json(nullptr);
}

Json optionalText(const std::optional<QString>& text)
{
    return text ? Json(toStdString(*text)) : Json(nullptr);
}

Json textArray(const QStringList& texts)
{
    Json array = Json::array();
    for (const QString& text : texts) {
        array.push_back(toStdString(text));
    }
    return array;
}

// Lines joined with "\n", each line ending with one.
class Lines {
public:
    void add(const QString& line) { m_text += line + QLatin1Char('\n'); }
    QByteArray utf8() const { return m_text.toUtf8(); }

private:
    QString m_text;
};

bool stepOk(const RescueStepResults& results, RescueStepId step)
{
    const RescueStepResult* result = findStepResult(results, step);
    return result != nullptr && result->ok;
}

QString csvField(const Json& value)
{
    QString text = jsonText(value);
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

QString rescuePackageFolderName(const QDateTime& now)
{
    return QStringLiteral("Brenvik_Rescue_") + now.toString(QStringLiteral("yyyyMMdd_HHmm"));
}

QByteArray buildRescueManifest(
    const RescueInventory& inventory, const RescueStepResults& results, bool appsCsvIncluded, const QDateTime& now)
{
    Json browsers = Json::array();
    for (const RescueBrowserProfile& profile : inventory.browsers) {
        browsers.push_back(Json { { "browser", toStdString(profile.browser) }, { "profile", toStdString(profile.profile) } });
    }
    Json steps = Json::object();
    for (const auto& [step, result] : results) {
        if (step == RescueStepId::docs) {
            continue;
        }
        steps[toStdString(toString(step))]
            = Json { { "ok", result.ok }, { "count", result.count }, { "error", optionalText(result.error) } };
    }
    const Json manifest {
        { "tool", "Brenvik Rescue Kit" },
        { "createdAt", toStdString(isoDateTime(now)) },
        { "machineName", toStdString(inventory.machineName) },
        { "userName", toStdString(inventory.userName) },
        { "osCaption", toStdString(inventory.osCaption) },
        { "windowsKeyFound", rescueWindowsKeyFound(inventory) },
        { "windowsKeySource", toStdString(inventory.windowsKeySource) },
        { "officeProducts", textArray(inventory.officeProducts) },
        { "wifiProfiles", static_cast<std::int64_t>(inventory.wifiNames.size()) },
        { "driverCount", optionalCount(inventory.driverCount) },
        { "appsCount", optionalCount(inventory.appsCount) },
        { "browsers", browsers },
        { "steps", steps },
        { "appsCsvIncluded", appsCsvIncluded },
    };
    return QByteArray::fromStdString(manifest.dump(2, ' ', false, Json::error_handler_t::replace));
}

QByteArray buildKeysReport(const RescueInventory& inventory, const QDateTime& now, const AppLocalizations& l)
{
    Lines lines;
    lines.add(l.rescueKeysTitle());
    lines.add(l.rescueDocMachine() + inventory.machineName + l.rescueDocUser() + inventory.userName);
    lines.add(QString(46, QLatin1Char('=')));
    lines.add(QString());
    if (rescueWindowsKeyFound(inventory)) {
        const QString source = rescueKeySourceText(inventory, l);
        lines.add(source.isEmpty() ? l.rescueKeysWindowsKey() : l.rescueKeysWindowsKeyFrom().arg(source));
        lines.add(*inventory.windowsKey);
    } else {
        lines.add(l.rescueKeysWindowsKeyNotFound());
        lines.add(l.rescueKeysDigitalLicense());
    }
    lines.add(QString());
    if (!inventory.officeProducts.isEmpty()) {
        lines.add(inventory.officeVersion.isEmpty() ? l.rescueKeysOffice()
                                                    : l.rescueKeysOfficeWithVersion().arg(inventory.officeVersion));
        lines.add(QStringLiteral("  ") + inventory.officeProducts.join(QStringLiteral(", ")));
        lines.add(l.rescueKeysOfficeNote());
        lines.add(QString());
    }
    lines.add(l.rescueKeysSensitive());
    lines.add(QStringLiteral("  ") + l.rescueKeysCreated() + documentDateTime(now));
    return lines.utf8();
}

QByteArray buildReadme(
    const RescueInventory& inventory, const RescueStepResults& results, const QDateTime& now, const AppLocalizations& l)
{
    Lines lines;
    lines.add(l.rescueReadmeTitle());
    lines.add(QString(42, QLatin1Char('=')));
    lines.add(l.rescueDocMachine() + inventory.machineName);
    lines.add(l.rescueReadmeSystem() + (inventory.osCaption.isEmpty() ? QStringLiteral("-") : inventory.osCaption));
    lines.add(l.rescueReadmeDate() + documentDateTime(now));
    lines.add(QString());
    lines.add(l.rescueReadmeContents());
    for (const RescueStepId step :
        { RescueStepId::wifi, RescueStepId::drivers, RescueStepId::browsers, RescueStepId::apps, RescueStepId::docs }) {
        // The keys step is the one writing this file, so it has no result yet.
        const RescueStepResult* result = step == RescueStepId::docs ? nullptr : findStepResult(results, step);
        QString state = QStringLiteral("—");
        if (result != nullptr) {
            state = result->ok ? l.rescueReadmeStepDone() : l.rescueReadmeStepFailed() + result->error.value_or(QString());
        }
        lines.add(QStringLiteral("  - ") + rescueStepLabel(step, l) + QStringLiteral(": ") + state);
        if (result != nullptr && result->warning) {
            for (const QString& warning : result->warning->split(QLatin1Char('\n'))) {
                lines.add(QStringLiteral("      ⚠ ") + warning);
            }
        }
    }
    lines.add(QString());
    lines.add(l.rescueReadmeHowTo());
    lines.add(QString());
    if (stepOk(results, RescueStepId::wifi)) {
        lines.add(l.rescueReadmeWifi());
        lines.add(QString());
    }
    if (stepOk(results, RescueStepId::drivers)) {
        lines.add(l.rescueReadmeDrivers());
        lines.add(QString());
    }
    if (stepOk(results, RescueStepId::browsers)) {
        lines.add(l.rescueReadmeBrowsers1());
        lines.add(l.rescueReadmeBrowsers2());
        lines.add(l.rescueReadmeBrowsers3());
        lines.add(QString());
    }
    if (stepOk(results, RescueStepId::apps)) {
        lines.add(l.rescueReadmeApps());
        lines.add(QString());
    }
    if (rescueWindowsKeyFound(inventory) || !inventory.officeProducts.isEmpty()) {
        lines.add(l.rescueReadmeKeys());
        lines.add(QString());
    }
    lines.add(l.rescueReadmeSecurity1());
    lines.add(l.rescueReadmeSecurity2());
    return lines.utf8();
}

QByteArray buildAppsCsv(const Json& reply)
{
    const Json* apps = nullptr;
    if (reply.is_array()) {
        apps = &reply;
    } else if (const Json& member = jsonField(reply, "apps"); member.is_array()) {
        apps = &member;
    }
    Lines lines;
    lines.add(QStringLiteral("name,version,publisher"));
    if (apps != nullptr) {
        for (const Json& app : *apps) {
            if (!app.is_object() || jsonText(jsonField(app, "name")).isEmpty()) {
                continue;
            }
            lines.add(csvField(jsonField(app, "name")) + QLatin1Char(',') + csvField(jsonField(app, "version")) + QLatin1Char(',')
                + csvField(jsonField(app, "publisher")));
        }
    }
    return lines.utf8();
}

std::int64_t appsCsvCount(const QByteArray& csv)
{
    return std::max<std::int64_t>(0, csv.count('\n') - 1);
}

void writePackageFile(FileLayer& files, const QString& path, const QByteArray& bytes)
{
    writeFileAtomically(files, path, bytes);
}

QCoro::Task<void> writeRescueDocs(std::shared_ptr<FileLayer> files, QString packageFolder, RescueInventory inventory,
    RescueStepResults results, bool appsCsvIncluded, const AppLocalizations& l)
{
    // The texts are made here, on the interface thread, in the language of the
    // moment; the worker only writes them.
    const QByteArray manifest = buildRescueManifest(inventory, results, appsCsvIncluded, QDateTime::currentDateTime());
    const QByteArray keys = buildKeysReport(inventory, QDateTime::currentDateTime(), l);
    const QByteArray readme = buildReadme(inventory, results, QDateTime::currentDateTime(), l);
    auto work = [files = std::move(files), folder = std::move(packageFolder), manifest, keys, readme] {
        writePackageFile(*files, folder + QStringLiteral("\\manifest.json"), manifest);
        writePackageFile(*files, folder + QStringLiteral("\\keys.txt"), keys);
        writePackageFile(*files, folder + QStringLiteral("\\README.txt"), readme);
    };
    co_await onThreadPool(std::move(work));
}

namespace {

// A step's count when it is a number of 0 or more (its whole part), as the
// inventory's counts are read.
std::optional<std::int64_t> expectedCount(const Json& steps, std::string_view step)
{
    return rescueCount(jsonField(jsonField(steps, step), "count"));
}

bool endsWithEither(const QString& name, QLatin1String first, QLatin1String second)
{
    const QString lower = name.toLower();
    return lower.endsWith(first) || lower.endsWith(second);
}

// Files at any depth below a folder, links not followed; a folder below it
// that cannot be listed fails the count like the folder itself would.
class ReadyFiles final : public TreeVisitor {
public:
    Step entry(const WalkEntry& entry) override
    {
        if (entry.status.kind == FileKind::file
            && endsWithEither(entryName(entry.name), QLatin1String(".inf"), QLatin1String(".inf.bvx"))) {
            ++count;
        }
        return Step::proceed;
    }

    Step unreadable(const WalkEntry& folder, int error) override
    {
        unreadableName = entryName(folder.name);
        unreadableError = error;
        return Step::stop;
    }

    std::int64_t count = 0;
    QString unreadableName;
    int unreadableError = 0;
};

bool isFolder(FileLayer& files, const QString& path)
{
    const std::optional<FileStatus> status = statusIfExists(files, path);
    return status && status->kind == FileKind::folder;
}

void readManifest(FileLayer& files, const QString& path, RescuePackageInfo& info)
{
    Json manifest;
    try {
        const QByteArray bytes = files.readFile(path);
        manifest = Json::parse(bytes.constData(), bytes.constData() + bytes.size());
    } catch (...) {
        info.manifestCorrupt = true;
        return;
    }
    const Json& machineName = jsonField(manifest, "machineName");
    if (!manifest.is_object() || !(machineName.is_null() || machineName.is_string())) {
        info.manifestCorrupt = true;
        return;
    }
    info.machineName = machineName.is_string() ? toQString(machineName.get<std::string>()) : QString();
    if (const Json& createdAt = jsonField(manifest, "createdAt"); createdAt.is_string()) {
        info.createdAt = tryParseDate(toQString(createdAt.get<std::string>()));
    }
    const Json& steps = jsonField(manifest, "steps");
    if (steps.is_object()) {
        info.expectedWifi = expectedCount(steps, "wifi");
        info.expectedDrivers = expectedCount(steps, "drivers");
    } else if (!steps.is_null()) {
        info.manifestCorrupt = true;
    }
}

} // namespace

RescuePackageInfo readRescuePackageNow(FileLayer& files, const QString& folder)
{
    if (!isFolder(files, folder)) {
        throw RescuePackageError("package folder not found", folder);
    }
    const QString manifestPath = folder + QLatin1Char('\\') + kManifestName;
    const std::optional<FileStatus> manifestStatus = statusIfExists(files, manifestPath);
    if (!manifestStatus || manifestStatus->kind != FileKind::file) {
        throw RescuePackageError("no manifest.json — not a Brenvik package folder", folder);
    }
    RescuePackageInfo info;
    info.path = folder;
    readManifest(files, manifestPath, info);

    const QString wifi = folder + QStringLiteral("\\wifi");
    if (isFolder(files, wifi)) {
        for (const FolderEntry& entry : files.list(wifi)) {
            if (entry.kind == FileKind::file && endsWithEither(entry.name, QLatin1String(".xml"), QLatin1String(".xml.bvx"))) {
                ++info.wifiFilesReady;
            }
        }
    }
    const QString drivers = folder + QStringLiteral("\\drivers");
    if (isFolder(files, drivers)) {
        ReadyFiles ready;
        files.walk(drivers, ready);
        if (ready.unreadableError != 0) {
            throwFileError(ready.unreadableError, QStringLiteral("List"), drivers + QLatin1Char('\\') + ready.unreadableName);
        }
        info.driverFilesReady = ready.count;
    }
    return info;
}

QCoro::Task<RescuePackageInfo> readRescuePackage(std::shared_ptr<FileLayer> files, QString folder)
{
    auto work = [files = std::move(files), folder = std::move(folder)] { return readRescuePackageNow(*files, folder); };
    co_return co_await onThreadPool(std::move(work));
}

} // namespace brenvik

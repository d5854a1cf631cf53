#include "programs/installed_program.h"

#include "base/app_localizations.h"
#include "base/formatters.h"
#include "system/json_readers.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace brenvik {

namespace {

const QString kInstalledAppsScript = QStringLiteral("assets/scripts/probes/installed_apps_snapshot.ps1");
constexpr std::chrono::seconds kSnapshotTimeout { 120 };

// Store packages that Windows itself needs.
constexpr std::array<const char*, 10> kProtectedPackagePrefixes { "microsoft.windowsstore", "microsoft.microsoftedge",
    "microsoft.desktopappinstaller", "microsoft.ui.xaml", "microsoft.vclibs", "microsoft.net.native",
    "microsoft.services.store", "microsoft.windows.shellexperiencehost", "microsoft.windows.startmenuexperiencehost",
    "microsoft.accountscontrol" };

// Store packages that other programs or the hardware depend on.
constexpr std::array<const char*, 14> kSensitivePackageFragments { "storepurchaseapp", "winappruntime",
    "widgetsplatformruntime", "client.webexperience", "crossdevice", "winget", "applicationcompatibilityenhancements",
    "startexperiencesapp", "xboxidentityprovider", "videoextension", "imageextension", "mediaextensions", "intelgraphics",
    "thunderbolt" };

// Drivers, runtimes and security software among classic programs.
const std::array<QString, 27> kSensitiveKeywords { QStringLiteral("windows driver package"), QStringLiteral("driver"),
    QStringLiteral("تعريف"), QStringLiteral("chipset"), QStringLiteral("management engine"), QStringLiteral("firmware"),
    QStringLiteral("bios"), QStringLiteral("redistributable"), QStringLiteral("runtime"), QStringLiteral("visual c++"),
    QStringLiteral("directx"), QStringLiteral(".net"), QStringLiteral("webview2"), QStringLiteral("framework"),
    QStringLiteral("java"), QStringLiteral("python"), QStringLiteral("antivirus"), QStringLiteral("anti-virus"),
    QStringLiteral("defender"), QStringLiteral("endpoint security"), QStringLiteral("kaspersky"),
    QStringLiteral("bitdefender"), QStringLiteral("malwarebytes"), QStringLiteral("mcafee"), QStringLiteral("norton"),
    QStringLiteral("avast"), QStringLiteral("eset") };

// Publisher parts of a package name that say nothing about the program.
constexpr std::array<const char*, 6> kPackagePublisherParts { "microsoft", "microsoftcorporationii", "microsoftwindows",
    "microsoftteams", "appup", "windows" };

bool isWholeNumber(const QString& text)
{
    bool ok = false;
    text.toLongLong(&ok);
    return ok;
}

bool isUpperLetter(QChar c)
{
    return c.toLower() != c && c.toUpper() == c;
}

bool isLowerLetter(QChar c)
{
    return c.toUpper() != c && c.toLower() == c;
}

// "HEIFImageExtension" → "HEIF Image Extension": a blank before each capital
// that begins a lower-case run.
QString splitWords(const QString& part)
{
    QString words;
    for (qsizetype i = 0; i < part.size(); ++i) {
        if (i > 0 && i + 1 < part.size() && isUpperLetter(part[i]) && isLowerLetter(part[i + 1])) {
            words += QLatin1Char(' ');
        }
        words += part[i];
    }
    return words.trimmed();
}

QString lowerName(const InstalledProgram& program)
{
    return program.name.toLower();
}

bool isOwnEntry(const InstalledProgram& program)
{
    return lowerName(program).contains(QLatin1String("brenvik"));
}

// Name order: lower-cased shown names, code unit by code unit.
int compareNames(const InstalledProgram& a, const InstalledProgram& b)
{
    return QString::compare(programDisplayName(a).toLower(), programDisplayName(b).toLower(), Qt::CaseSensitive);
}

// What removes a program of its kind: the product code of a Windows
// Installer entry, the package of a Store app, else the entry's own command.
const QString& commandOfKind(const InstalledProgram& program, const QString& exeCommand)
{
    switch (program.kind) {
    case AppKind::msi:
        return program.productCode;
    case AppKind::appx:
        return program.packageFullName;
    case AppKind::exe:
        break;
    }
    return exeCommand;
}

} // namespace

InstalledProgram parseInstalledProgram(const Json& map)
{
    InstalledProgram program;
    program.id = jsonText(jsonField(map, "id"));
    program.name = jsonText(jsonField(map, "name"));
    program.version = jsonText(jsonField(map, "version"));
    program.publisher = publisherFromSubject(jsonText(jsonField(map, "publisher")));
    program.sizeBytes = parseLenientInt(jsonField(map, "sizeBytes"));
    program.installLocation = jsonText(jsonField(map, "installLocation"));
    program.scope = jsonText(jsonField(map, "scope")) == QLatin1String("machine") ? AppScope::machine : AppScope::currentUser;
    program.bits = static_cast<int>(parseLenientInt(jsonField(map, "bits")));
    const QString kind = jsonText(jsonField(map, "kind"));
    program.kind = kind == QLatin1String("msi") ? AppKind::msi : kind == QLatin1String("appx") ? AppKind::appx : AppKind::exe;
    program.productCode = jsonText(jsonField(map, "productCode"));
    program.uninstallCommand = jsonText(jsonField(map, "uninstallCommand"));
    program.quietUninstallCommand = jsonText(jsonField(map, "quietUninstallCommand"));
    program.packageFullName = jsonText(jsonField(map, "packageFullName"));
    program.registryKeyPath = jsonText(jsonField(map, "registryKeyPath"));
    program.noRemove = parseLenientBool(jsonField(map, "noRemove"));
    program.iconSource = jsonText(jsonField(map, "iconSource"));
    program.installDate = parseInstallDate(jsonText(jsonField(map, "installDate")));
    return program;
}

QCoro::Task<std::vector<InstalledProgram>> loadInstalledPrograms(SystemQueryService& service)
{
    const ScriptParameters none;
    const Json reply = parseStringMap(co_await service.runScript(kInstalledAppsScript, none, kSnapshotTimeout));
    std::vector<InstalledProgram> programs;
    for (const Json& map : parseMapList(jsonField(reply, "apps"))) {
        InstalledProgram program = parseInstalledProgram(map);
        if (!program.name.isEmpty()) {
            programs.push_back(std::move(program));
        }
    }
    co_return programs;
}

std::optional<QDate> parseInstallDate(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    if (trimmed.size() == 8 && isWholeNumber(trimmed)) {
        bool ok = false;
        const int year = trimmed.left(4).toInt(&ok);
        const int month = ok ? trimmed.mid(4, 2).toInt(&ok) : 0;
        const int day = ok ? trimmed.mid(6, 2).toInt(&ok) : 0;
        if (!ok || year < 1990 || year > 2200 || month < 1 || month > 12 || day < 1 || day > 31) {
            return std::nullopt;
        }
        // Installers write impossible days such as 20230231; the calendar rolls them over.
        return QDate(year, month, 1).addDays(day - 1);
    }
    const std::optional<QDateTime> parsed = tryParseDate(trimmed);
    if (!parsed) {
        return std::nullopt;
    }
    return parsed->timeSpec() == Qt::LocalTime ? parsed->date() : parsed->toLocalTime().date();
}

QString publisherFromSubject(const QString& text)
{
    static const QRegularExpression commonName(QStringLiteral("CN=([^,]+)"));
    const QRegularExpressionMatch match = commonName.match(text);
    return match.hasMatch() ? match.captured(1).trimmed() : text;
}

QString programDisplayName(const InstalledProgram& program)
{
    return program.kind == AppKind::appx ? appxDisplayName(program.name) : program.name;
}

QString appxDisplayName(const QString& packageName)
{
    QStringList parts;
    for (const QString& raw : packageName.split(QLatin1Char('.'))) {
        const QString part = raw.trimmed();
        if (!part.isEmpty() && !isWholeNumber(part)) {
            parts.append(part);
        }
    }
    if (parts.isEmpty()) {
        return packageName;
    }
    if (parts.size() >= 2) {
        const QString first = parts.first().toLower();
        const bool publisherPart = std::any_of(kPackagePublisherParts.begin(), kPackagePublisherParts.end(),
            [&first](const char* name) { return first == QLatin1String(name); });
        if (publisherPart || parts[0].compare(parts[1], Qt::CaseInsensitive) == 0) {
            parts.removeFirst();
        }
    }
    QStringList words;
    for (const QString& part : parts) {
        const QString split = splitWords(part);
        if (!split.isEmpty()) {
            words.append(split);
        }
    }
    const QString joined = words.join(QLatin1Char(' ')).trimmed();
    return joined.isEmpty() ? packageName : joined;
}

AppRisk programRisk(const InstalledProgram& program)
{
    if (program.noRemove || isOwnEntry(program)) {
        return AppRisk::protectedComponent;
    }
    const QString name = lowerName(program);
    if (program.kind == AppKind::appx) {
        for (const char* prefix : kProtectedPackagePrefixes) {
            if (name.startsWith(QLatin1String(prefix))) {
                return AppRisk::protectedComponent;
            }
        }
        for (const char* fragment : kSensitivePackageFragments) {
            if (name.contains(QLatin1String(fragment))) {
                return AppRisk::sensitive;
            }
        }
        return AppRisk::normal;
    }
    const QString text = name + QLatin1Char(' ') + program.publisher.toLower();
    const bool sensitive = std::any_of(
        kSensitiveKeywords.begin(), kSensitiveKeywords.end(), [&text](const QString& keyword) { return text.contains(keyword); });
    return sensitive ? AppRisk::sensitive : AppRisk::normal;
}

std::optional<UninstallBlock> uninstallBlockOf(const InstalledProgram& program)
{
    if (program.noRemove) {
        return UninstallBlock::markedNoRemove;
    }
    if (programRisk(program) == AppRisk::protectedComponent) {
        return isOwnEntry(program) ? UninstallBlock::selfUninstall : UninstallBlock::protectedComponent;
    }
    if (!hasUninstallCommand(program)) {
        return UninstallBlock::noUninstallCommand;
    }
    return std::nullopt;
}

QString uninstallBlockText(UninstallBlock block, const AppLocalizations& l)
{
    switch (block) {
    case UninstallBlock::markedNoRemove:
        return l.uninstallBlockMarkedNoRemove();
    case UninstallBlock::selfUninstall:
        return l.uninstallBlockSelf();
    case UninstallBlock::protectedComponent:
        return l.uninstallBlockProtected();
    case UninstallBlock::noUninstallCommand:
        return l.uninstallBlockNoCommand();
    }
    return {};
}

bool hasUninstallCommand(const InstalledProgram& program)
{
    return !commandOfKind(program, program.uninstallCommand).isEmpty();
}

bool hasSilentUninstall(const InstalledProgram& program)
{
    return !commandOfKind(program, program.quietUninstallCommand).isEmpty();
}

bool canUninstall(const InstalledProgram& program)
{
    return programRisk(program) != AppRisk::protectedComponent && hasUninstallCommand(program);
}

bool canForceRemove(const InstalledProgram& program)
{
    return programRisk(program) != AppRisk::protectedComponent && !hasUninstallCommand(program)
        && !program.registryKeyPath.isEmpty();
}

bool matchesFilter(const InstalledProgram& program, AppFilter filter)
{
    switch (filter) {
    case AppFilter::all:
        return true;
    case AppFilter::machine:
        return program.kind != AppKind::appx && program.scope == AppScope::machine;
    case AppFilter::currentUser:
        return program.kind != AppKind::appx && program.scope == AppScope::currentUser;
    case AppFilter::store:
        return program.kind == AppKind::appx;
    }
    return false;
}

bool matchesSearch(const InstalledProgram& program, const QString& lowerQuery)
{
    return lowerQuery.isEmpty() || programDisplayName(program).toLower().contains(lowerQuery)
        || lowerName(program).contains(lowerQuery) || program.publisher.toLower().contains(lowerQuery);
}

std::vector<InstalledProgram> filterAndSortPrograms(
    const std::vector<InstalledProgram>& programs, AppFilter filter, const QString& search, AppSort sort)
{
    const QString query = search.trimmed().toLower();
    std::vector<InstalledProgram> visible;
    std::copy_if(programs.begin(), programs.end(), std::back_inserter(visible),
        [&](const InstalledProgram& program) { return matchesFilter(program, filter) && matchesSearch(program, query); });
    const auto before = [sort](const InstalledProgram& a, const InstalledProgram& b) {
        if (sort == AppSort::size && a.sizeBytes != b.sizeBytes) {
            return a.sizeBytes > b.sizeBytes;
        }
        if (sort == AppSort::date && a.installDate != b.installDate) {
            // Later first; undated after every dated program.
            if (!a.installDate || !b.installDate) {
                return a.installDate.has_value();
            }
            return *a.installDate > *b.installDate;
        }
        return compareNames(a, b) < 0;
    };
    std::stable_sort(visible.begin(), visible.end(), before);
    return visible;
}

} // namespace brenvik

#include "rescue/rescue_step_reply.h"

#include "system/json_readers.h"

#include <QHash>
#include <QStringList>

#include <functional>

namespace brenvik {

namespace {

using MessageOf = QString (AppLocalizations::*)() const;

const QHash<QString, MessageOf>& errorMessages()
{
    static const QHash<QString, MessageOf> table {
        { QStringLiteral("no_destination"), &AppLocalizations::rescueErrNoDestination },
        { QStringLiteral("sources_unreadable"), &AppLocalizations::rescueErrSourcesUnreadable },
        { QStringLiteral("copy_failed"), &AppLocalizations::rescueErrCopyFailed },
        { QStringLiteral("drivers_need_admin"), &AppLocalizations::rescueErrDriversNeedAdmin },
        { QStringLiteral("no_drivers_exported"), &AppLocalizations::rescueErrNoDriversExported },
        { QStringLiteral("pnputil_no_output"), &AppLocalizations::rescueErrPnputilNoOutput },
        { QStringLiteral("wifi_need_admin"), &AppLocalizations::rescueErrWifiNeedAdmin },
        { QStringLiteral("no_wifi_interface"), &AppLocalizations::rescueErrNoWifiInterface },
        { QStringLiteral("no_networks_exported"), &AppLocalizations::rescueErrNoNetworksExported },
        { QStringLiteral("no_package"), &AppLocalizations::rescueErrNoPackage },
        { QStringLiteral("no_drivers_folder"), &AppLocalizations::rescueErrNoDriversFolder },
        { QStringLiteral("no_inf"), &AppLocalizations::rescueErrNoInf },
        { QStringLiteral("install_need_admin"), &AppLocalizations::rescueErrInstallNeedAdmin },
        { QStringLiteral("no_wifi_folder"), &AppLocalizations::rescueErrNoWifiFolder },
        { QStringLiteral("no_wifi_files"), &AppLocalizations::rescueErrNoWifiFiles },
    };
    return table;
}

const Json* member(const Json& reply, const char* name)
{
    if (!reply.is_object()) {
        return nullptr;
    }
    const auto found = reply.find(name);
    return found == reply.end() ? nullptr : &*found;
}

// The names of a list member; a member that is no list has none.
QStringList namesOf(const Json& reply, const char* name)
{
    QStringList names;
    const Json* list = member(reply, name);
    if (list == nullptr || !list->is_array()) {
        return names;
    }
    for (const Json& item : *list) {
        names.append(jsonText(item));
    }
    return names;
}

std::optional<std::int64_t> wholeNumber(const Json* value)
{
    if (value == nullptr || !value->is_number()) {
        return std::nullopt;
    }
    return parseLenientInt(*value);
}

QString warningCode(const Json& reply)
{
    const Json* warning = member(reply, "warning");
    return warning != nullptr && warning->is_string() ? jsonText(*warning) : QString();
}

} // namespace

std::optional<QString> rescueErrorText(const Json& reply, const AppLocalizations& l)
{
    const Json* error = member(reply, "error");
    if (error == nullptr || !error->is_string()) {
        return std::nullopt;
    }
    const QString code = QString::fromStdString(error->get<std::string>());
    if (code.trimmed().isEmpty()) {
        return std::nullopt;
    }
    if (code == QLatin1String("pnputil_exit")) {
        const Json* exitCode = member(reply, "exitCode");
        const QString text = exitCode == nullptr || exitCode->is_null() ? QStringLiteral("?") : jsonText(*exitCode);
        return l.rescueErrPnputilExit().arg(text);
    }
    const auto found = errorMessages().constFind(code);
    return found == errorMessages().constEnd() ? l.rescueErrUnexpected() : std::invoke(found.value(), l);
}

std::optional<QString> rescueStepWarning(const Json& reply, const AppLocalizations& l)
{
    const QString separator = l.isArabic() ? QStringLiteral("، ") : QStringLiteral(", ");
    QStringList lines;
    const QString code = warningCode(reply);
    const QStringList missing = namesOf(reply, "missing");
    if (code == QLatin1String("case_collision") && !missing.isEmpty()) {
        lines.append(l.networksNotExportedMessage(missing.size()) + l.rescueCaseCollisionTail().arg(missing.join(separator)));
    }
    const QStringList noKey = namesOf(reply, "noKey");
    if (!noKey.isEmpty()) {
        lines.append(l.passwordlessNetworksMessage(noKey.size(), noKey.join(separator)));
    }
    const std::optional<std::int64_t> count = wholeNumber(member(reply, "count"));
    const std::optional<std::int64_t> expected = wholeNumber(member(reply, "expected"));
    if (code == QLatin1String("drivers_partial") && count && expected && *count < *expected) {
        lines.append(l.rescueDriversPartial().arg(*count).arg(*expected));
    }
    if (lines.isEmpty()) {
        return std::nullopt;
    }
    return lines.join(QLatin1Char('\n'));
}

RescueStepResult parseRescueStepResult(const Json& reply, const AppLocalizations& l)
{
    if (!reply.is_object()) {
        return RescueStepResult { .ok = false, .count = 0, .error = l.rescueUnexpectedOutput(), .warning = std::nullopt };
    }
    const Json* ok = member(reply, "ok");
    return RescueStepResult {
        .ok = ok != nullptr && ok->is_boolean() && ok->get<bool>(),
        .count = wholeNumber(member(reply, "count")).value_or(0),
        .error = rescueErrorText(reply, l),
        .warning = rescueStepWarning(reply, l),
    };
}

} // namespace brenvik

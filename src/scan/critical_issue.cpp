#include "scan/critical_issue.h"

namespace brenvik {

namespace {

// A stored value as text, exactly as written: a string as it is (blanks
// kept), any other value in its JSON form, nothing for null.
QString textForm(const Json& value)
{
    if (value.is_null()) {
        return {};
    }
    return toQString(value.is_string() ? value.get<std::string>() : value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

} // namespace

Json CriticalIssue::toJson() const
{
    Json object = Json::object();
    switch (kind) {
    case Kind::failingDisk:
        object["code"] = "failingDisk";
        break;
    case Kind::cpuSpoof:
        object["code"] = "cpuSpoof";
        object["shown"] = toStdString(shown);
        object["actual"] = toStdString(actual);
        break;
    case Kind::weakBattery:
        object["code"] = "weakBattery";
        break;
    case Kind::legacy:
        object["code"] = "legacy";
        object["text"] = toStdString(text);
        break;
    }
    return object;
}

std::optional<CriticalIssue> CriticalIssue::fromJson(const Json& value)
{
    if (value.is_string()) {
        const QString text = toQString(value.get<std::string>());
        return text.isEmpty() ? std::nullopt : std::optional<CriticalIssue>(legacy(text));
    }
    if (!value.is_object()) {
        return std::nullopt;
    }
    const Json& code = jsonField(value, "code");
    if (!code.is_string()) {
        return std::nullopt;
    }
    const std::string& name = code.get_ref<const std::string&>();
    if (name == "failingDisk") {
        return failingDisk();
    }
    if (name == "cpuSpoof") {
        return cpuSpoof(textForm(jsonField(value, "shown")), textForm(jsonField(value, "actual")));
    }
    if (name == "weakBattery") {
        return weakBattery();
    }
    if (name == "legacy") {
        const QString text = textForm(jsonField(value, "text"));
        return text.isEmpty() ? std::nullopt : std::optional<CriticalIssue>(legacy(text));
    }
    return std::nullopt;
}

} // namespace brenvik

#include "history/part_texts.h"

#include "base/app_localizations.h"
#include "base/formatters.h"
#include "history/parts_audit.h"
#include "scan/unit_formatters.h"

#include <QStringList>

#include <algorithm>
#include <utility>

namespace brenvik {

namespace {

// The makers whose JEDEC codes memory modules report most often.
constexpr std::pair<const char*, const char*> kJedecMakers[] = {
    { "80AD", "SK hynix" },
    { "80CE", "Samsung" },
    { "802C", "Micron" },
    { "0198", "Kingston" },
    { "859B", "Crucial" },
    { "04CB", "ADATA" },
    { "04CD", "G.Skill" },
    { "029E", "Corsair" },
    { "830B", "Nanya" },
    { "0443", "Ramaxel" },
};

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F');
}

// The non-empty texts joined by one blank.
QString joinedName(const QString& first, const QString& second)
{
    QStringList names;
    for (const QString& name : { first, second }) {
        if (!name.isEmpty()) {
            names << name;
        }
    }
    return names.join(u' ');
}

QString sizeOf(const std::optional<std::int64_t>& bytes)
{
    return bytes && *bytes > 0 ? formatByteSize(*bytes) : QString();
}

QStringList piecesOf(const InventoryPart& part, const AppLocalizations& l)
{
    switch (part.kind) {
    case PartKind::memory:
        return { joinedName(memoryMakerName(part.vendor), part.model), sizeOf(part.bytes),
            part.slot.isEmpty() ? QString() : l.partSlotLead() + part.slot };
    case PartKind::disk:
        return { part.model, sizeOf(part.bytes) };
    case PartKind::panel: {
        QString made;
        if (part.year) {
            made = l.partMadeLead()
                + (part.week ? QString::number(*part.week) + u'/' + QString::number(*part.year) : QString::number(*part.year));
        }
        return { joinedName(part.vendor, part.model), made };
    }
    case PartKind::battery:
        return { part.model,
            part.designMWh && *part.designMWh > 0 ? formatEnergyMwh(static_cast<double>(*part.designMWh), &l) : QString() };
    case PartKind::board:
    case PartKind::cpu:
        break;
    }
    return { part.model };
}

} // namespace

QString partKindLabel(PartKind kind, const AppLocalizations& l)
{
    switch (kind) {
    case PartKind::board:
        return l.partKindBoard();
    case PartKind::cpu:
        return l.partKindCpu();
    case PartKind::memory:
        return l.partKindMemory();
    case PartKind::disk:
        return l.partKindDisk();
    case PartKind::panel:
        return l.partKindPanel();
    case PartKind::battery:
        return l.partKindBattery();
    }
    return {};
}

QString formatPartKinds(const std::vector<PartKind>& kinds, const AppLocalizations& l)
{
    QStringList labels;
    for (const PartKind kind : kinds) {
        labels << partKindLabel(kind, l);
    }
    return l.joinNames(labels);
}

QString partDescription(const InventoryPart& part, const AppLocalizations& l)
{
    QStringList pieces = piecesOf(part, l);
    if (normalizedSerial(part.serial)) {
        pieces << l.partSerialLead() + part.serial;
    }
    pieces.removeAll(QString());
    return pieces.isEmpty() ? l.partUnnamed() : pieces.join(QStringLiteral(" · "));
}

QString memoryMakerName(const QString& vendor)
{
    const QString trimmed = vendor.trimmed();
    const QString code = trimmed.left(4).toUpper();
    if (code.size() == 4 && std::all_of(code.begin(), code.end(), isHexDigit)) {
        for (const auto& [jedec, name] : kJedecMakers) {
            if (code == QLatin1String(jedec)) {
                return QString::fromLatin1(name);
            }
        }
    }
    return trimmed;
}

} // namespace brenvik

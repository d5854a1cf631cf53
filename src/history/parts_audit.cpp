#include "history/parts_audit.h"

#include "data/device_fingerprint.h"

#include <QStringList>

#include <algorithm>

namespace brenvik {

namespace {

QString numberOrNull(const std::optional<std::int64_t>& value)
{
    return value ? QString::number(*value) : QStringLiteral("null");
}

void addNotCompared(PartsAuditResult& result, PartKind kind)
{
    if (std::find(result.notCompared.begin(), result.notCompared.end(), kind) == result.notCompared.end()) {
        result.notCompared.push_back(kind);
    }
}

std::optional<QString> identityOf(const std::optional<InventoryPart>& part)
{
    return part ? partIdentity(*part) : std::nullopt;
}

void compareSingle(PartKind kind, const std::optional<InventoryPart>& previous, const std::optional<InventoryPart>& current,
    PartsAuditResult& result)
{
    const std::optional<QString> before = identityOf(previous);
    const std::optional<QString> after = identityOf(current);
    if (!before || !after) {
        addNotCompared(result, kind);
    } else if (*before != *after) {
        result.changes.push_back({ PartChangeType::replaced, previous, current });
    }
}

struct Candidate {
    InventoryPart part;
    QString identity;
};

// The parts of `side` with an identity that `other` has no part with.
std::vector<Candidate> missingFrom(const std::vector<InventoryPart>& side, const std::vector<InventoryPart>& other)
{
    std::vector<QString> otherIdentities;
    for (const InventoryPart& part : other) {
        if (std::optional<QString> identity = partIdentity(part)) {
            otherIdentities.push_back(*identity);
        }
    }
    std::vector<Candidate> missing;
    for (const InventoryPart& part : side) {
        const std::optional<QString> identity = partIdentity(part);
        if (identity && std::find(otherIdentities.begin(), otherIdentities.end(), *identity) == otherIdentities.end()) {
            missing.push_back({ part, *identity });
        }
    }
    return missing;
}

void compareLists(PartKind kind, const std::vector<InventoryPart>& previous, const std::vector<InventoryPart>& current,
    PartsAuditResult& result)
{
    if (previous.empty() || current.empty()) {
        addNotCompared(result, kind);
        return;
    }
    const auto lacksIdentity = [](const InventoryPart& part) { return !partIdentity(part); };
    if (std::any_of(previous.begin(), previous.end(), lacksIdentity)
        || std::any_of(current.begin(), current.end(), lacksIdentity)) {
        addNotCompared(result, kind);
    }
    std::vector<Candidate> removed = missingFrom(previous, current);
    std::vector<Candidate> added = missingFrom(current, previous);
    // A module swapped in its own slot, or a disk swapped for any new one, is
    // one replacement rather than a removal and an addition.
    for (auto old = removed.begin(); old != removed.end();) {
        const auto match = std::find_if(added.begin(), added.end(),
            [&](const Candidate& candidate) { return kind != PartKind::memory || candidate.part.slot == old->part.slot; });
        if (match == added.end()) {
            ++old;
            continue;
        }
        result.changes.push_back({ PartChangeType::replaced, old->part, match->part });
        added.erase(match);
        old = removed.erase(old);
    }
    for (const Candidate& old : removed) {
        result.changes.push_back({ PartChangeType::removed, old.part, std::nullopt });
    }
    for (const Candidate& fresh : added) {
        result.changes.push_back({ PartChangeType::added, std::nullopt, fresh.part });
    }
}

void compareBatteries(
    const std::optional<InventoryPart>& previous, const std::optional<InventoryPart>& current, PartsAuditResult& result)
{
    if (!previous && !current) {
        return;
    }
    if (!previous) {
        result.changes.push_back({ PartChangeType::added, std::nullopt, current });
        return;
    }
    if (!current) {
        result.changes.push_back({ PartChangeType::removed, previous, std::nullopt });
        return;
    }
    const std::optional<QString> before = partIdentity(*previous);
    const std::optional<QString> after = partIdentity(*current);
    if (before && after) {
        if (*before != *after) {
            result.changes.push_back({ PartChangeType::replaced, previous, current });
        }
        return;
    }
    // Without serials, a different design capacity still tells two packs apart.
    if (previous->designMWh && current->designMWh && *previous->designMWh != *current->designMWh) {
        result.changes.push_back({ PartChangeType::replaced, previous, current });
        return;
    }
    addNotCompared(result, PartKind::battery);
}

} // namespace

std::optional<QString> normalizedSerial(const std::optional<QString>& serial)
{
    if (isPlaceholderIdentity(serial)) {
        return std::nullopt;
    }
    QString compact = serial->trimmed().toUpper();
    compact.removeIf([](QChar c) { return c.isSpace() || c == u'_' || c == u'.' || c == u'-'; });
    if (compact.isEmpty() || isPlaceholderIdentity(compact)) {
        return std::nullopt;
    }
    return compact;
}

std::optional<QString> partIdentity(const InventoryPart& part)
{
    const std::optional<QString> serial = normalizedSerial(part.serial);
    switch (part.kind) {
    case PartKind::board:
        return serial;
    case PartKind::cpu:
        return std::nullopt;
    case PartKind::memory:
        if (serial) {
            return serial;
        }
        if (part.slot.isEmpty() && part.model.isEmpty()) {
            return std::nullopt;
        }
        return QStringLiteral("S:") + part.slot.toUpper() + u'|' + part.model.toUpper() + u'|' + numberOrNull(part.bytes);
    case PartKind::disk:
        if (serial) {
            return serial;
        }
        if (part.model.isEmpty()) {
            return std::nullopt;
        }
        return QStringLiteral("M:") + part.model.toUpper() + u'|' + numberOrNull(part.bytes);
    case PartKind::panel:
        if ((part.vendor.isEmpty() && part.model.isEmpty()) || !part.year) {
            return std::nullopt;
        }
        // Panel serials are often blank, so maker, model and date of manufacture
        // tell panels apart; the serial counts as it was read.
        return QStringList({ part.vendor, part.model, part.serial, QString::number(*part.year), numberOrNull(part.week) })
            .join(u'|')
            .toUpper();
    case PartKind::battery:
        if (!serial) {
            return std::nullopt;
        }
        return *serial + u'|' + part.model.toUpper();
    }
    return std::nullopt;
}

PartsAuditResult compareInventories(const HardwareInventory& previous, const HardwareInventory& current)
{
    PartsAuditResult result;
    compareSingle(PartKind::board, previous.board, current.board, result);
    compareLists(PartKind::memory, previous.memory, current.memory, result);
    compareLists(PartKind::disk, previous.disks, current.disks, result);
    compareSingle(PartKind::panel, previous.panel, current.panel, result);
    compareBatteries(previous.battery, current.battery, result);
    return result;
}

} // namespace brenvik

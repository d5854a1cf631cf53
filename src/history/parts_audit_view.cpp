#include "history/parts_audit_view.h"

#include "base/app_localizations.h"
#include "base/formatters.h"
#include "history/part_texts.h"
#include "scan/device_labels.h"

#include <algorithm>

namespace brenvik {

PartKind partChangeKind(const PartChange& change)
{
    return change.current ? change.current->kind : change.previous->kind;
}

QString partChangeText(const PartChange& change, const AppLocalizations& l)
{
    const QString label = partKindLabel(partChangeKind(change), l);
    const auto describe = [&l](const std::optional<InventoryPart>& part) { return part ? partDescription(*part, l) : QString(); };
    switch (change.type) {
    case PartChangeType::replaced:
        return l.partChangeReplaced().arg(label, describe(change.previous), describe(change.current));
    case PartChangeType::added:
        return l.partChangeAdded().arg(label, describe(change.current));
    case PartChangeType::removed:
        break;
    }
    return l.partChangeRemoved().arg(label, describe(change.previous));
}

PartsAuditView partsAuditView(const BaselineState& baseline, const HardwareInventory& current)
{
    PartsAuditView view;
    if (baseline.isLoading()) {
        return view;
    }
    if (baseline.hasError()) {
        view.state = PartsAuditView::State::unavailable;
        return view;
    }
    const std::optional<PartsAuditBaseline>& found = baseline.value();
    if (!found) {
        view.state = PartsAuditView::State::firstVisit;
    } else if (found->noIdentity || !found->previousVisitAt) {
        view.state = PartsAuditView::State::noIdentity;
    } else if (!found->previousParts) {
        view.state = PartsAuditView::State::predatesTracking;
        view.previousVisitAt = found->previousVisitAt;
    } else {
        view.state = PartsAuditView::State::compared;
        view.previousVisitAt = found->previousVisitAt;
        view.audit = compareInventories(*found->previousParts, current);
    }
    return view;
}

QStringList partsAuditTexts(const PartsAuditView& view, const AppLocalizations& l)
{
    const QString date = view.previousVisitAt ? leftToRightIn(formatShortDateTime(*view.previousVisitAt), l) : QString();
    switch (view.state) {
    case PartsAuditView::State::loading:
        return {};
    case PartsAuditView::State::unavailable:
        return { l.unjudgedNoData() };
    case PartsAuditView::State::firstVisit:
        return { l.auditFirstVisit() };
    case PartsAuditView::State::noIdentity:
        return { l.auditNoIdentity() };
    case PartsAuditView::State::predatesTracking:
        return { l.auditPredatesTracking().arg(date) };
    case PartsAuditView::State::compared:
        break;
    }
    QStringList texts { view.audit.hasChanges() ? l.auditChangesSince().arg(date) : l.auditNoChangesSince().arg(date) };
    if (!view.audit.notCompared.empty()) {
        texts << l.auditNotCompared().arg(formatPartKinds(view.audit.notCompared, l));
    }
    return texts;
}

std::optional<PartsChangedNotice> partsChangedNotice(const BaselineState& baseline, const HardwareInventory& current)
{
    const PartsAuditView view = partsAuditView(baseline, current);
    if (view.state != PartsAuditView::State::compared || !view.audit.hasChanges()) {
        return std::nullopt;
    }
    PartsChangedNotice notice { *view.previousVisitAt, {} };
    for (const PartChange& change : view.audit.changes) {
        const PartKind kind = partChangeKind(change);
        if (std::find(notice.kinds.begin(), notice.kinds.end(), kind) == notice.kinds.end()) {
            notice.kinds.push_back(kind);
        }
    }
    return notice;
}

QString partsChangedText(const PartsChangedNotice& notice, const AppLocalizations& l)
{
    return l.partsChangedBanner().arg(leftToRightIn(formatShortDateTime(notice.previousVisitAt), l), formatPartKinds(notice.kinds, l));
}

} // namespace brenvik

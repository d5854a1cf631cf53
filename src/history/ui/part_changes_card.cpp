#include "history/ui/part_changes_card.h"

#include "base/app_theme.h"
#include "history/device_history_summary.h"
#include "history/document_formatters.h"
#include "history/ui/part_change_line.h"
#include "scan/device_labels.h"
#include "ui_kit/ui/notice_card.h"
#include "ui_kit/ui/screen_text.h"

#include <QVBoxLayout>

namespace brenvik {

PartChangesCard::PartChangesCard(const std::vector<ScanSession>& sessions, QWidget* parent)
    : QFrame(parent)
{
    const AppLocalizations& l = localizationOf(parent != nullptr ? parent : this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(6);
    column->addWidget(makeLabel(l.partChangesTitle(), TextStyle::heading, this));
    const PartChangesHistory history = partChangesBetweenVisits(sessions);
    if (!history.compared) {
        column->addWidget(makeLabel(l.partChangesUntracked(), TextStyle::secondary, this));
    } else if (history.visits.empty()) {
        column->addWidget(makeLabel(l.partChangesNone(), TextStyle::secondary, this));
    }
    for (const VisitPartChanges& visit : history.visits) {
        column->addWidget(makeLabel(
            l.partChangesBetween().arg(
                leftToRightIn(formatDocumentDate(visit.olderVisit), l), leftToRightIn(formatDocumentDate(visit.newerVisit), l)), TextStyle::heading, this));
        for (const PartChange& change : visit.changes) {
            column->addWidget(new PartChangeLine(change, this));
        }
        column->addSpacing(8);
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

void PartChangesCard::paintEvent(QPaintEvent*)
{
    paintTintedBox(this, health::changed, 0.06, 0.35, 12);
}

} // namespace brenvik

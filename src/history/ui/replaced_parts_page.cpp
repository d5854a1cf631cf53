#include "history/ui/replaced_parts_page.h"

#include "base/app_theme.h"
#include "history/part_texts.h"
#include "history/replaced_parts_check.h"
#include "history/ui/history_parts.h"
#include "history/ui/parts_audit_card.h"
#include "history/ui/replacement_check_card.h"
#include "ui_kit/ui/screen_text.h"

#include <QGridLayout>

namespace brenvik {

TechnicianNotice::TechnicianNotice(const QString& text, QWidget* parent)
    : NoticeCard(health::info, Icon::info, QString(), text, nullptr, parent)
{
}

InstalledPartsCard::InstalledPartsCard(const HardwareInventory& inventory, QWidget* parent)
    : QFrame(parent)
{
    setSurface(this, Surface::outlined);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    const AppLocalizations& l = localizationOf(parent != nullptr ? parent : this);
    std::vector<InventoryPart> parts;
    if (inventory.board) {
        parts.push_back(*inventory.board);
    }
    parts.insert(parts.end(), inventory.memory.begin(), inventory.memory.end());
    parts.insert(parts.end(), inventory.disks.begin(), inventory.disks.end());
    for (const std::optional<InventoryPart>& single : { inventory.panel, inventory.battery }) {
        if (single) {
            parts.push_back(*single);
        }
    }
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(16, 12, 16, 12);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(8);
    grid->setColumnMinimumWidth(0, 130);
    grid->setColumnStretch(1, 1);
    for (int row = 0; row < static_cast<int>(parts.size()); ++row) {
        const InventoryPart& part = parts[static_cast<std::size_t>(row)];
        ScreenLabel* label = makeLabel(partKindLabel(part.kind, l), TextStyle::body, this);
        label->setStyleSheet(QStringLiteral("font-weight: 500;"));
        grid->addWidget(label, row, 0, Qt::AlignTop);
        grid->addWidget(makeLabel(partDescription(part, l), TextStyle::body, this), row, 1);
    }
}

ReplacedPartsPage::ReplacedPartsPage(AppContainer& container, QWidget* parent)
    : DetailsScaffold<QuickScanNotifier>(container, quickScanHolder, &AppLocalizations::partsTitle, HelpTopic::parts, buildBody, parent)
{
}

QList<QWidget*> ReplacedPartsPage::buildBody(QWidget* context, AppContainer& container, const DeviceSnapshot& snapshot)
{
    const AppLocalizations& l = localizationOf(context);
    const HardwareInventory inventory = buildHardwareInventory(snapshot);
    // Made inside the page, so that each part speaks the page's language from the start.
    QList<QWidget*> parts { new TechnicianNotice(l.partsTechnicianNotice(), context),
        new SectionHeader(l.partsSincePreviousVisit(), context), new PartsAuditCard(container, snapshot, inventory, context),
        new SectionHeader(l.partsIndicators(), context), makeLabel(l.partsIndicatorsHint(), TextStyle::small, context) };
    for (const ReplacementCheck& check : replacedPartsSignals(snapshot)) {
        parts << new ReplacementCheckCard(check, context);
    }
    parts << new SectionHeader(l.partsInstalledNow(), context) << new InstalledPartsCard(inventory, context);
    return parts;
}

} // namespace brenvik

#include "rescue/ui/rescue_inventory_card.h"

#include "base/app_theme.h"
#include "system/failure.h"
#include "ui_kit/ui/card_grid.h"
#include "ui_kit/ui/icons.h"
#include "ui_kit/ui/message_banner.h"
#include "ui_kit/ui/progress_spinner.h"
#include "ui_kit/ui/screen_text.h"
#include "ui_kit/ui/value_tile.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace brenvik {

namespace {

Icon tileIcon(RescueInventoryTile::Kind kind)
{
    switch (kind) {
    case RescueInventoryTile::Kind::wifi:
        return Icon::wifi;
    case RescueInventoryTile::Kind::drivers:
        return Icon::developerBoard;
    case RescueInventoryTile::Kind::programs:
        return Icon::appRegistration;
    case RescueInventoryTile::Kind::bookmarks:
        return Icon::publicIcon;
    case RescueInventoryTile::Kind::windowsKey:
        return Icon::vpnKey;
    case RescueInventoryTile::Kind::office:
        return Icon::business;
    }
    return Icon::info;
}

} // namespace

RescueInventoryCard::RescueInventoryCard(AppContainer& container, QWidget* parent)
    : QFrame(parent)
    , m_inventory(container.read(rescueInventoryHolder))
    , m_title(makeLabel(QString(), TextStyle::title, this))
    , m_rescan(new QPushButton(this))
    , m_column(new QVBoxLayout(this))
{
    setSurface(this, Surface::outlined);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_column->setContentsMargins(16, 14, 16, 14);
    m_column->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->addWidget(m_title, 1);
    setButtonIcon(m_rescan, Icon::refresh, ThemeColor::primary);
    header->addWidget(m_rescan);
    m_column->addLayout(header);
    // Always enabled: a rescan while one runs starts it over.
    connect(m_rescan, &QPushButton::clicked, this, [this] { [[maybe_unused]] QCoro::Task<void> rescan = m_inventory.rescan(); });
    connect(&m_inventory, &Holder::changed, this, &RescueInventoryCard::rebuild);
    rebuild();
}

void RescueInventoryCard::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        rebuild();
    }
}

QStringList RescueInventoryCard::texts() const
{
    QStringList shown;
    for (const ScreenLabel* label : m_body->findChildren<ScreenLabel*>()) {
        if (!label->screenText().isEmpty() && label->isVisibleTo(m_body)) {
            shown << label->screenText();
        }
    }
    return shown;
}

void RescueInventoryCard::rebuild()
{
    const AppLocalizations& l = localizationOf(this);
    m_title->setText(l.rescueInventoryTitle());
    m_rescan->setText(l.rescueRescan());
    delete m_body;
    m_body = new QWidget(this);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_column->addWidget(m_body);

    const AsyncValue<RescueInventory>& state = m_inventory.state();
    if (state.isLoading()) {
        column->addWidget(new ProgressSpinner(28, 3, m_body), 0, Qt::AlignHCenter);
        return;
    }
    if (state.hasError()) {
        // Re-scan is the way to try again, so the banner has no Retry.
        column->addWidget(new MessageBanner(classifyProbeError(state.error()), {}, true, m_body));
        return;
    }
    const RescueInventory& inventory = state.value();
    auto* grid = new CardGrid({}, m_body, 180);
    for (const RescueInventoryTile& tile : rescueInventoryTiles(inventory, l)) {
        grid->addTile(new ValueTile(tile.label, tile.value, tileIcon(tile.kind), tile.note,
            tile.good ? std::optional<QColor>(health::good) : std::nullopt, true));
    }
    column->addWidget(grid);
    if (!rescueInventoryWorthSaving(inventory)) {
        column->addWidget(makeLabel(l.rescueNothingWorthSaving(), TextStyle::secondary, m_body));
    }
}

} // namespace brenvik

#include "network/ui/connectivity_ladder_card.h"

#include "base/app_theme.h"
#include "network/network_cards.h"
#include "network/ui/network_parts.h"
#include "ui_kit/ui/busy_button.h"
#include "ui_kit/ui/card_grid.h"
#include "ui_kit/ui/screen_text.h"
#include "ui_kit/ui/value_tile.h"

namespace brenvik {

namespace {

Icon iconOf(LadderTileKind kind)
{
    switch (kind) {
    case LadderTileKind::router:
        return Icon::router;
    case LadderTileKind::internet:
        return Icon::publicIcon;
    case LadderTileKind::dns:
        return Icon::dns;
    case LadderTileKind::website:
        break;
    }
    return Icon::language;
}

} // namespace

ConnectivityLadderCard::ConnectivityLadderCard(const ConnectivityLadderState& state, const QString& publicTarget,
    const AppLocalizations& l, std::function<void()> run, QWidget* parent)
    : DetailCard(parent)
{
    const bool running = state.phase == LadderPhase::running;
    m_run = new BusyButton(running ? l.ladderChecking() : l.ladderRunCheck(), Icon::playArrow, std::move(run));
    m_run->setBusy(running);
    m_run->setEnabled(!running);
    QWidget* titleRow
        = makeIconRow(Icon::networkCheck, 24, ThemeColor::primary, makeLabel(l.ladderTitle(), TextStyle::heading), m_run);
    column()->addWidget(titleRow);
    column()->addWidget(makeLabel(l.ladderExplanation(), TextStyle::secondary, this));

    if (state.error) {
        column()->addWidget(makeColouredLabel(*state.error, health::critical));
    } else if (!state.result) {
        column()->addWidget(makeColouredLabel(l.ladderNotRunYet(), health::unknown));
    } else {
        auto* grid = new CardGrid({}, this);
        for (const LadderTile& tile : ladderTiles(*state.result, publicTarget, l)) {
            grid->addTile(new ValueTile(tile.label, tile.value, iconOf(tile.kind), tile.note, tile.accent, true));
        }
        column()->addWidget(grid);
    }
}

} // namespace brenvik

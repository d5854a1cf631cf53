#include "network/ui/current_connection_card.h"

#include "base/app_theme.h"
#include "network/ui/network_parts.h"
#include "ui_kit/ui/card_grid.h"
#include "ui_kit/ui/screen_text.h"
#include "ui_kit/ui/value_tile.h"

#include <QPainter>

#include <algorithm>

namespace brenvik {

namespace {

Icon iconOf(ConnectionTileKind kind)
{
    switch (kind) {
    case ConnectionTileKind::wifiNetwork:
        return Icon::wifi;
    case ConnectionTileKind::wiredNetwork:
        return Icon::settingsEthernet;
    case ConnectionTileKind::noNetwork:
        return Icon::wifiOff;
    case ConnectionTileKind::ipAddress:
        return Icon::lan;
    case ConnectionTileKind::gateway:
        return Icon::router;
    case ConnectionTileKind::channel:
        break;
    }
    return Icon::settingsInputAntenna;
}

} // namespace

SignalBar::SignalBar(std::int64_t percent, const QColor& color, QWidget* parent)
    : QWidget(parent)
    , m_fraction(static_cast<double>(std::clamp<std::int64_t>(percent, 0, 100)) / 100.0)
    , m_color(color)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(6);
}

void SignalBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF track(rect());
    const qreal radius = track.height() / 2;
    painter.setBrush(withOpacity(m_color, 0.18));
    painter.drawRoundedRect(track, radius, radius);
    QRectF filled = track;
    filled.setWidth(track.width() * m_fraction);
    // The bar fills from the screen's leading edge.
    if (layoutDirection() == Qt::RightToLeft) {
        filled.moveRight(track.right());
    }
    painter.setBrush(m_color);
    painter.drawRoundedRect(filled, radius, radius);
}

CurrentConnectionCard::CurrentConnectionCard(const ConnectionCard& card, const AppLocalizations& l, QWidget* parent)
    : DetailCard(parent)
{
    column()->addWidget(makeCardHeader(iconOf(card.tiles.front().kind), l.connectionTitle(), card.signalChip, card.signalColor));
    if (card.signalPercent) {
        column()->addWidget(new SignalBar(*card.signalPercent, card.signalColor, this));
    }
    auto* grid = new CardGrid({}, this);
    for (const ConnectionTile& tile : card.tiles) {
        grid->addTile(new ValueTile(tile.label, tile.value, iconOf(tile.kind), tile.note, tile.accent, true));
    }
    column()->addWidget(grid);
    for (const QString& note : card.notes) {
        column()->addWidget(makeColouredLabel(note, health::warning));
    }
}

} // namespace brenvik

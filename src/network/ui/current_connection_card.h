#pragma once

#include "base/app_localizations.h"
#include "network/network_cards.h"
#include "scan/ui/detail_parts.h"

namespace brenvik {

// A thin bar filled to the signal's share, in the signal's colour.
class SignalBar : public QWidget {
    Q_OBJECT
public:
    SignalBar(std::int64_t percent, const QColor& color, QWidget* parent = nullptr);

    // The filled share, 0..1.
    double fraction() const { return m_fraction; }
    QSize sizeHint() const override { return { 120, 6 }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_fraction;
    QColor m_color;
};

// The connection the machine uses now: the Wi-Fi signal, the network's name,
// address, gateway and channel, and the notes on location access and a weak
// signal.
class CurrentConnectionCard : public DetailCard {
    Q_OBJECT
public:
    CurrentConnectionCard(const ConnectionCard& card, const AppLocalizations& l, QWidget* parent = nullptr);
};

} // namespace brenvik

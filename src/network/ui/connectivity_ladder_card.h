#pragma once

#include "base/app_localizations.h"
#include "network/connectivity_ladder.h"
#include "scan/ui/detail_parts.h"

#include <functional>

namespace brenvik {

class BusyButton;

// The ladder's title with "Run check" (disabled, reading "Checking…", while
// a run is under way), what it checks, and then the error, "Not run yet." or
// the tiles of the last result.
class ConnectivityLadderCard : public DetailCard {
    Q_OBJECT
public:
    ConnectivityLadderCard(const ConnectivityLadderState& state, const QString& publicTarget, const AppLocalizations& l,
        std::function<void()> run, QWidget* parent = nullptr);

    BusyButton* runButton() const { return m_run; }

private:
    BusyButton* m_run;
};

} // namespace brenvik

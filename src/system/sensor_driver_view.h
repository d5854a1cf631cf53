#pragma once

#include "base/app_localizations.h"
#include "system/sensor_driver.h"

#include <QColor>
#include <QString>

#include <optional>

namespace brenvik {

// The three faces of the sensor-driver card (the fourth state is no card).
enum class SensorCardKind {
    // The driver this program installed: remove it before handing back.
    installedByBrenvik,
    // Another program's driver that does not read.
    notReading,
    // No driver, no temperature: installing it is offered.
    offerInstall,
};

enum class SensorCardAction {
    none,
    removeDriver,
    installDriver,
    restartAsAdmin,
};

struct SensorDriverCardView {
    SensorCardKind kind = SensorCardKind::offerInstall;
    QRgb accent = 0;
    // Empty: no title.
    QString title;
    QString body;
    SensorCardAction action = SensorCardAction::none;
    // For the remove and install buttons.
    QString actionLabel;
    bool actionBusy = false;
    bool actionEnabled = false;

    bool operator==(const SensorDriverCardView&) const = default;
};

// What the card shows for a state; none when it shows nothing.
// `temperatureMissing` is the screen's own finding that it has no temperature.
std::optional<SensorDriverCardView> sensorDriverCardView(
    const SensorDriverState& state, bool temperatureMissing, const AppLocalizations& l);

// Why the processor's sensors do not read, as a lower-case phrase.
QString siliconStatusReason(SiliconTempStatus status, const AppLocalizations& l);

// The snack-bar text after an install (`install`) or a removal.
QString pawnIoActionResultText(const PawnIoActionResult& result, bool install, const AppLocalizations& l);

} // namespace brenvik

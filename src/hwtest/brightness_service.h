#pragma once

#include "base/app_container.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace brenvik {

// Reads and sets the panel's brightness through WMI, on the one PowerShell
// process. A machine without WMI brightness (most desktops) reads none and
// answers "UNSUPPORTED" to a set; neither ever throws.
class BrightnessService {
public:
    // Runs one PowerShell command and returns its output; throws on failure.
    using CommandRunner = std::function<QCoro::Task<QString>(QString command)>;

    explicit BrightnessService(CommandRunner run);
    ~BrightnessService();
    BrightnessService(const BrightnessService&) = delete;
    BrightnessService& operator=(const BrightnessService&) = delete;

    // 0..100, or none for any other reply and any failure.
    QCoro::Task<std::optional<int>> readBrightness();
    // Clamped to 0..100; true when the machine said it set it.
    QCoro::Task<bool> setBrightness(int level);
    // Sets 100, also when nothing could be read, and returns the level before.
    QCoro::Task<std::optional<int>> boostToMax();
    // Sets back the level `before` gives once it has it; nothing when it gives
    // none. Waiting for it keeps the order: the set back follows the boost's set.
    QCoro::Task<void> restore(QCoro::Task<std::optional<int>> before);

private:
    CommandRunner m_run;
    // Cleared on destruction; a restore still waiting checks it.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The command that sets `level`, which callers keep within 0..100.
QString setBrightnessCommand(int level);
extern const QString kReadBrightnessCommand;

extern const HolderDef<BrightnessService> brightnessServiceHolder;

} // namespace brenvik

#pragma once

#include "base/app_container.h"
#include "base/holder.h"
#include "base/json.h"
#include "rescue/rescue_backup_state.h"
#include "rescue/rescue_inventory.h"
#include "rescue/rescue_step_result.h"
#include "system/file_layer.h"
#include "system/powershell_daemon.h"
#include "system/system_query_service.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace brenvik {

// What the backup run reaches outside itself; tests put fakes and faults in.
struct RescueBackupEnvironment {
    std::function<QCoro::Task<Json>(QString script, ScriptParameters parameters, std::chrono::milliseconds timeout,
        std::optional<LongCommand> longCommand)>
        runScript;
    std::shared_ptr<FileLayer> files;
    // The machine's inventory; a failure stands for the empty one.
    std::function<QCoro::Task<RescueInventory>()> inventory;
    // Seals the files of a folder with the extension in place; returns how many.
    std::function<QCoro::Task<int>(QString folder, QString extension, bool recursive)> sealFolder;
    std::function<QDateTime()> now;
    std::function<QString()> systemDrive;
    // The local folder private staging folders are made in: the user's own
    // temporary folder, never the destination drive.
    std::function<QString()> stagingRoot;
    std::chrono::milliseconds driverPollInterval = std::chrono::seconds(1);
};

// The program's own: the PowerShell process, the machine's files, the inventory
// holder and the sealing key of the pass phrase setting.
RescueBackupEnvironment systemRescueBackupEnvironment(AppContainer& container);

// The state of the backup page and the run that changes it. One run at a time;
// a start while it runs does nothing.
class RescueBackupNotifier : public Holder {
public:
    explicit RescueBackupNotifier(RescueBackupEnvironment environment);
    ~RescueBackupNotifier() override;

    const RescueBackupState& state() const { return m_state; }

    void setDestination(const QString& destination);
    void toggleStep(RescueStepId step);
    void reset();
    QCoro::Task<void> runRescueBackup();

protected:
    void publish(RescueBackupState state);

private:
    struct Run;
    class DriverPoll;

    // A size of the drivers folder from the poll; kept only while the step runs and only when it grew.
    void offerDriverBytes(std::int64_t bytes);
    QCoro::Task<std::optional<RescueEstimate>> estimate(QString destination);
    QCoro::Task<void> runRescueStep(Run& run, RescueStepId step, std::function<QCoro::Task<RescueStepResult>()> action);
    QCoro::Task<RescueStepResult> exportWifi(Run& run);
    QCoro::Task<RescueStepResult> exportDrivers(Run& run);
    QCoro::Task<RescueStepResult> exportBrowsers(Run& run);
    QCoro::Task<RescueStepResult> listPrograms(Run& run);
    QCoro::Task<RescueStepResult> writeDocs(Run& run);

    RescueBackupEnvironment m_environment;
    RescueBackupState m_state;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

RescueEstimate parseRescueEstimate(const Json& reply);

inline const HolderDef<RescueBackupNotifier> rescueBackupHolder { "rescueBackup",
    [](AppContainer& container) { return std::make_unique<RescueBackupNotifier>(systemRescueBackupEnvironment(container)); } };

} // namespace brenvik

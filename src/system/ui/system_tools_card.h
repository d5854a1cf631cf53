#pragma once

#include "system/system_query_service.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

class QPushButton;

namespace brenvik {

class QuestionDialog;
class ScreenLabel;

// The last card of the system details: a restart straight into the firmware
// (UEFI) settings, or on other machines how to reach them by hand.
class SystemToolsCard : public QWidget {
    Q_OBJECT
public:
    // `firmwareType` as the quick scan reported it.
    SystemToolsCard(SystemQueryService& service, QString firmwareType, QWidget* parent = nullptr);

    bool isBusy() const { return m_busy; }
    // The dialog the button opened, while it is open.
    QuestionDialog* openDialog() const { return m_dialog; }

    void openFirmwareSettings();

private:
    void refresh();
    QCoro::Task<void> scheduleRestart();

    SystemQueryService& m_service;
    QString m_firmwareType;
    bool m_busy = false;
    QPushButton* m_button;
    ScreenLabel* m_fallback;
    QPointer<QuestionDialog> m_dialog;
};

// The question before the restart, and the instructions for a machine whose
// settings cannot be opened automatically.
QuestionDialog* firmwareConfirmDialog(QWidget* parent);
QuestionDialog* legacyFirmwareDialog(const QString& firmwareType, QWidget* parent);

} // namespace brenvik

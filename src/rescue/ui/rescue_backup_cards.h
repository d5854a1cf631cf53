#pragma once

#include "base/app_container.h"
#include "rescue/rescue_backup_notifier.h"
#include "rescue/rescue_targets.h"

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace brenvik {

class LabelledCheckBox;
class LabelledProgressBar;
class ProgressSpinner;
class ScreenLabel;
class StatusChip;

// The warning above the backup: which drive to use and that the package holds secrets.
class RescueSafetyNotice : public QFrame {
    Q_OBJECT
public:
    explicit RescueSafetyNotice(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Where the package goes: the drive chips, the path field and Browse.
class RescueDestinationCard : public QFrame {
    Q_OBJECT
public:
    // Asks for a folder; none when the technician cancels. Paths are the machine's own.
    using FolderPicker = std::function<std::optional<QString>(QWidget* parent, const QString& title, const QString& startFolder)>;

    explicit RescueDestinationCard(AppContainer& container, QWidget* parent = nullptr);

    void setFolderPicker(FolderPicker picker) { m_picker = std::move(picker); }
    // Normalises the text, hands it to the backup state and shows it in the field.
    void setPath(const QString& text);
    void browse();

    QLineEdit* pathField() const { return m_field; }
    QPushButton* browseButton() const { return m_browse; }
    StatusChip* badge() const { return m_badge; }
    const QList<QPushButton*>& chips() const { return m_chips; }
    ScreenLabel* noTargetsLabel() const { return m_noTargets; }
    ScreenLabel* sameDiskWarning() const { return m_sameDisk; }

private:
    void refresh();
    void refreshTargets();

    RescueBackupNotifier& m_backup;
    RescueTargetListNotifier& m_targets;
    FolderPicker m_picker;
    StatusChip* m_badge;
    QWidget* m_chipArea;
    QVBoxLayout* m_chipColumn;
    QList<QPushButton*> m_chips;
    ScreenLabel* m_noTargets = nullptr;
    QWidget* m_sameDiskRow;
    ScreenLabel* m_sameDisk;
    QLineEdit* m_field;
    QPushButton* m_browse;
    bool m_targetsSeen = false;
};

// What to save: one check row per step, the reports always ticked.
class RescueStepsCard : public QFrame {
    Q_OBJECT
public:
    explicit RescueStepsCard(AppContainer& container, QWidget* parent = nullptr);

    StatusChip* badge() const { return m_badge; }
    LabelledCheckBox* checkBox(RescueStepId step) const;

private:
    void refresh();

    RescueBackupNotifier& m_backup;
    StatusChip* m_badge;
    QList<LabelledCheckBox*> m_boxes;
};

// One step's line in the run card: its status, and any warning under it.
class RescueStepRowView : public QWidget {
    Q_OBJECT
public:
    explicit RescueStepRowView(const RescueStepRow& row, QWidget* parent = nullptr);

    QString statusText() const;
    QString warningText() const;

private:
    ScreenLabel* m_status;
    ScreenLabel* m_warning = nullptr;
};

// The start button, the progress and the step rows.
class RescueRunCard : public QFrame {
    Q_OBJECT
public:
    explicit RescueRunCard(AppContainer& container, QWidget* parent = nullptr);

    QPushButton* startButton() const { return m_start; }
    LabelledProgressBar* progressBar() const { return m_progress; }
    ScreenLabel* errorLabel() const { return m_error; }
    QWidget* destinationHint() const { return m_hint; }
    QList<RescueStepRowView*> rowViews() const;
    // Starts the run, or shows why it cannot start.
    void start();

private:
    void refresh();

    RescueBackupNotifier& m_backup;
    QPushButton* m_start;
    ProgressSpinner* m_spinner;
    LabelledProgressBar* m_progress;
    QWidget* m_hint;
    ScreenLabel* m_error;
    QVBoxLayout* m_rows;
};

// The finished package: its size, its folder and where to go next. Shown
// only while the backup state holds a result.
class RescuePackageCompleteCard : public QFrame {
    Q_OBJECT
public:
    explicit RescuePackageCompleteCard(AppContainer& container, QWidget* parent = nullptr);

    ScreenLabel* title() const { return m_title; }
    QLabel* pathLabel() const { return m_path; }
    QPushButton* openFolderButton() const { return m_open; }
    QPushButton* networkButton() const { return m_network; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    RescueBackupNotifier& m_backup;
    ScreenLabel* m_title;
    QLabel* m_path;
    QPushButton* m_open;
    QPushButton* m_network;
};

// The backup mode of the rescue kit, top to bottom; the rescue kit page stacks it.
class RescueBackupContent : public QWidget {
    Q_OBJECT
public:
    explicit RescueBackupContent(AppContainer& container, QWidget* parent = nullptr);

    RescueDestinationCard* destinationCard() const { return m_destination; }
    RescueStepsCard* stepsCard() const { return m_steps; }
    RescueRunCard* runCard() const { return m_run; }
    RescuePackageCompleteCard* completeCard() const { return m_complete; }

private:
    RescueDestinationCard* m_destination;
    RescueStepsCard* m_steps;
    RescueRunCard* m_run;
    RescuePackageCompleteCard* m_complete;
};

} // namespace brenvik

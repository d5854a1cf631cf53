#pragma once

#include "rescue/restore_notifier.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace brenvik {

class AppLocalizations;
class BusyButton;
class IconView;
class LabelledProgressBar;
class ProgressSpinner;
class ScreenLabel;

// The warning a loaded package needs, empty when it is complete and readable.
QString packageWarningText(const RescuePackageInfo& package, const AppLocalizations& l);

// What the restore mode of the rescue kit shows: the package folder, what the
// package holds, the Wi-Fi and driver restores and the final graphics-driver
// step. It only shows the restore holder's state and calls its commands.
class RescueRestorePage : public QWidget {
    Q_OBJECT
public:
    // Opens a folder picker titled `title` in `startFolder` (empty: where it
    // likes) and hands the Windows path chosen to `chosen`; nothing when cancelled.
    using FolderPicker = std::function<void(
        QWidget* parent, const QString& title, const QString& startFolder, std::function<void(const QString&)> chosen)>;

    RescueRestorePage(RescueRestoreNotifier& notifier, std::function<bool(const QString& packageFolder)> containsNvidia,
        FolderPicker picker = systemFolderPicker, QWidget* parent = nullptr);

    static void systemFolderPicker(
        QWidget* parent, const QString& title, const QString& startFolder, std::function<void(const QString&)> chosen);

    QLineEdit* pathField() const { return m_field; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    void updateFolderRow();
    void browse();
    QWidget* folderRow();
    QWidget* packageCard(const RescuePackageInfo& package);
    QWidget* actionCard(RestoreAction action);
    QWidget* graphicsCard();
    void confirmDrivers();
    void confirmDisplay();

    RescueRestoreNotifier& m_notifier;
    std::function<bool(const QString&)> m_containsNvidia;
    FolderPicker m_picker;
    QLineEdit* m_field = nullptr;
    ProgressSpinner* m_spinner = nullptr;
    IconView* m_folderIcon = nullptr;
    QPushButton* m_browse = nullptr;
    QVBoxLayout* m_parts = nullptr;
    QWidget* m_shown = nullptr;
};

} // namespace brenvik

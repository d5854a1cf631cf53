#pragma once

#include "rescue/rescue_ui_mode.h"

#include <QWidget>

class QPushButton;

namespace brenvik {

class AppContainer;
class PageColumn;

// The rescue kit: a switch between backing up before formatting and
// restoring afterwards, above the cards of the chosen mode.
class RescueHubPage : public QWidget {
    Q_OBJECT
public:
    explicit RescueHubPage(AppContainer& container, QWidget* parent = nullptr);

    QPushButton* segment(RescueUiMode mode) const;
    QPushButton* newBackupButton() const { return m_newBackup; }
    // The cards shown below the switch.
    QWidget* content() const { return m_content; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void showMode();
    void updateNewBackup();
    void shapeSegments();

    AppContainer& m_container;
    RescueUiModeNotifier& m_mode;
    QPushButton* m_backupSegment = nullptr;
    QPushButton* m_restoreSegment = nullptr;
    QPushButton* m_newBackup = nullptr;
    PageColumn* m_body = nullptr;
    QWidget* m_content = nullptr;
};

} // namespace brenvik

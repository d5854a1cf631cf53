#pragma once

#include "base/app_container.h"
#include "rescue/rescue_inventory.h"

#include <QFrame>

class QPushButton;
class QVBoxLayout;

namespace brenvik {

class ScreenLabel;

// "What can be rescued?": the machine's inventory as tiles, with Re-scan.
class RescueInventoryCard : public QFrame {
    Q_OBJECT
public:
    explicit RescueInventoryCard(AppContainer& container, QWidget* parent = nullptr);

    QPushButton* rescanButton() const { return m_rescan; }
    // The texts of the body as shown (tiles, the banner's or the closing line).
    QStringList texts() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();

    RescueInventoryNotifier& m_inventory;
    ScreenLabel* m_title;
    QPushButton* m_rescan;
    QVBoxLayout* m_column;
    QWidget* m_body = nullptr;
};

} // namespace brenvik

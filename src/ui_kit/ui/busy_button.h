#pragma once

#include "ui_kit/ui/icons.h"

#include <QPushButton>

#include <functional>

namespace brenvik {

class ProgressSpinner;

// A button with an icon whose icon turns into a small spinner while busy.
// Busy alone does not disable it: callers pass enabled false while busy.
class BusyButton : public QPushButton {
    Q_OBJECT
public:
    BusyButton(const QString& label, Icon icon, std::function<void()> action, QWidget* parent = nullptr);

    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void placeSpinner();
    void refreshIcon();

    Icon m_icon;
    bool m_busy = false;
    ProgressSpinner* m_spinner;
};

} // namespace brenvik

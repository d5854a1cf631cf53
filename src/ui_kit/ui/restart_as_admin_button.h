#pragma once

#include <QPushButton>

namespace brenvik {

// "Restart as administrator": starts the program again elevated and closes
// this copy once the elevated one runs. When the user declines Windows'
// prompt nothing happens.
class RestartAsAdminButton : public QPushButton {
    Q_OBJECT
public:
    explicit RestartAsAdminButton(QWidget* parent = nullptr);
};

} // namespace brenvik

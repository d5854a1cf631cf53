#pragma once

#include <QWidget>

#include <functional>


class QPushButton;

namespace brenvik {

class ScreenLabel;

// What a device page shows before any scan has finished: a large icon, the
// explanation and "Scan now".
class NoScanYetView : public QWidget {
    Q_OBJECT
public:
    explicit NoScanYetView(std::function<void()> scan, QWidget* parent = nullptr);

    QPushButton* scanButton() const { return m_button; }

private:
    ScreenLabel* m_text;
    QPushButton* m_button;
};

} // namespace brenvik

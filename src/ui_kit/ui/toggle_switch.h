#pragma once

#include <QAbstractButton>

namespace brenvik {

// An on/off switch in the look of the theme.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {52, 32}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace brenvik

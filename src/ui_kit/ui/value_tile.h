#pragma once

#include "ui_kit/ui/icons.h"

#include <QColor>
#include <QFrame>

#include <optional>

class QLabel;

namespace brenvik {

// A labelled value with its icon and an optional note, on a card surface.
class ValueTile : public QFrame {
    Q_OBJECT
public:
    struct Options {
        bool fillWidth = false;
        std::optional<QColor> accent;
        QString note;
    };

    ValueTile(const QString& label, const QString& value, Icon icon, QWidget* parent = nullptr);
    ValueTile(const QString& label, const QString& value, Icon icon, const Options& options, QWidget* parent = nullptr);

    // The value as shown: "-" for an empty one.
    QString shownValue() const;
    // Whether the value keeps its left-to-right order regardless of the screen.
    bool valueIsLeftToRight() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void alignValue();

    QString m_label;
    QString m_value;
    QString m_note;
    QLabel* m_valueLabel;
};

} // namespace brenvik

#pragma once

#include "ui_kit/ui/icons.h"

#include <QColor>
#include <QFrame>

#include <optional>


namespace brenvik {

class ScreenLabel;

// A labelled value with its icon and an optional note, on a card surface.
class ValueTile : public QFrame {
    Q_OBJECT
public:
    // The value in `accent` when given (else the text colour, with the icon in
    // the primary colour); `note` in small text below it; with `fillWidth` the
    // tile spans the width it gets, otherwise its content's.
    ValueTile(const QString& label, const QString& value, Icon icon, const QString& note = {},
              std::optional<QColor> accent = std::nullopt, bool fillWidth = false, QWidget* parent = nullptr);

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
    ScreenLabel* m_valueLabel;
};

} // namespace brenvik

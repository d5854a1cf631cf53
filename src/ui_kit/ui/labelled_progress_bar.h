#pragma once

#include <QWidget>

#include <optional>


class QLabel;
class QVariantAnimation;

namespace brenvik {

class ScreenLabel;

// An 8-high bar (moving when the fraction is unknown) with, when a label or a
// fraction is given, the label and the whole percentage below it.
class LabelledProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit LabelledProgressBar(std::optional<double> fraction, const QString& label = {}, QWidget* parent = nullptr);

    void setProgress(std::optional<double> fraction, const QString& label = {});
    // The percentage text shown, empty without a fraction.
    QString percentText() const;

private:
    class Bar;

    std::optional<double> m_fraction;
    Bar* m_bar;
    QWidget* m_captionRow;
    ScreenLabel* m_label;
    QLabel* m_percent;
};

} // namespace brenvik

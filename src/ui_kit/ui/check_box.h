#pragma once

#include <QAbstractButton>
#include <QWidget>

namespace brenvik {

class ScreenLabel;

// A check box in the look of the theme beside its text, which wraps and
// ticks the box as well when clicked.
class LabelledCheckBox : public QWidget {
    Q_OBJECT
public:
    explicit LabelledCheckBox(const QString& text, QWidget* parent = nullptr);

    bool isChecked() const;
    void setChecked(bool checked);
    QAbstractButton* box() const { return m_box; }
    QString text() const;
    void setText(const QString& text);

signals:
    void toggled(bool checked);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QAbstractButton* m_box;
    ScreenLabel* m_label;
};

} // namespace brenvik

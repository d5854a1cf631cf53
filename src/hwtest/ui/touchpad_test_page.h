#pragma once

#include "hwtest/touchpad_test_state.h"

#include <QFrame>
#include <QWidget>

namespace brenvik {

class IconView;
class ScreenLabel;

// One count of the touchpad test: a check mark once it is above 0, else an
// empty circle, then the label and the count.
class CounterChip : public QFrame {
    Q_OBJECT
public:
    explicit CounterChip(QWidget* parent = nullptr);

    void setCount(const QString& label, int count);
    QString text() const;

private:
    IconView* m_icon;
    ScreenLabel* m_text;
};

// The area the finger or the mouse draws over: 10 × 6 cells, each lit once
// something pressed passes over it. Presses and wheel turns count only here.
class TouchGridArea : public QWidget {
    Q_OBJECT
public:
    explicit TouchGridArea(TouchpadTestCounts& counts, QWidget* parent = nullptr);

signals:
    void counted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    TouchpadTestCounts& m_counts;
};

// The touchpad and mouse test: button and wheel counts, the drawing area and
// how much of it has been covered. It judges nothing.
class TouchpadTestPage : public QWidget {
    Q_OBJECT
public:
    explicit TouchpadTestPage(QWidget* parent = nullptr);

    const TouchpadTestCounts& counts() const { return m_counts; }
    TouchGridArea* drawingArea() const { return m_area; }
    // Left, middle, right, wheel up, wheel down.
    const QList<CounterChip*>& chips() const { return m_chips; }
    ScreenLabel* coverageLabel() const { return m_coverage; }

private:
    void refresh();

    TouchpadTestCounts m_counts;
    QList<CounterChip*> m_chips;
    ScreenLabel* m_coverage;
    TouchGridArea* m_area;
    ScreenLabel* m_hint;
};

} // namespace brenvik

#pragma once

// The references' window: it says "frame" once its first frame is painted
// and ends the program.

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

class FirstFrameWindow : public QWidget {
protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_framed) {
            m_framed = true;
            QTimer::singleShot(0, [] {
                std::puts("frame");
                std::fflush(stdout);
                QApplication::quit();
            });
        }
        return QWidget::event(event);
    }

private:
    bool m_framed = false;
};

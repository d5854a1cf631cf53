// The reference: the least a Qt Widgets program does to show one window. It
// says "frame" once its first frame is painted and ends.

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

class Window : public QWidget {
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

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    Window window;
    window.resize(1280, 820);
    window.show();
    return QApplication::exec();
}

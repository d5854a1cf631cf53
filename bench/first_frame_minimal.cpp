// The reference: the least a Qt Widgets program does to show one window. It
// says "frame" once its first frame is painted and ends.

#include "first_frame_window.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    FirstFrameWindow window;
    window.resize(1280, 820);
    window.show();
    return QApplication::exec();
}

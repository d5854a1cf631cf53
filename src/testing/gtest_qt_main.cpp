#include "testing/test_support.h"

#include <QGuiApplication>

// Services use Qt's event loop (timers, processes, coroutines) and Qt Gui
// (fonts, images, PDF), so every test program runs inside a QGuiApplication.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return brenvik::testing::runAllTests(argc, argv);
}

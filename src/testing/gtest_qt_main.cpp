#include <QGuiApplication>

#include <gtest/gtest.h>

// Services use Qt's event loop (timers, processes, coroutines) and Qt Gui
// (fonts, images, PDF), so every test program runs inside a QGuiApplication.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

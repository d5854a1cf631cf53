#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // The program's exec() deletes what was left for deletion before the
    // application ends; tests never call exec(). Without this, a network
    // manager left for deletion keeps its HTTP thread running through the
    // static destructors, which now and then crashes the process after
    // its test has passed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}

#include "testing/test_support.h"

#include <QApplication>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return brenvik::testing::runAllTests(argc, argv);
}

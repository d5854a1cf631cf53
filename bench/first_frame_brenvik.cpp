// The program's own start-up, as brenvik runs it, saying "frame" once the
// shell's first frame is painted and then ending.

#include "app/startup.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    brenvik::StartupOptions options = brenvik::defaultStartupOptions();
    options.afterFirstFrame = [](brenvik::RootApp&) {
        std::puts("frame");
        std::fflush(stdout);
        QApplication::quit();
    };
    return brenvik::runBrenvik(argc, argv, options);
}

#include "app/install_location.h"
#include "app/ui/startup.h"

int main(int argc, char** argv)
{
    brenvik::StartupOptions options;
    options.localeSources.installLocation = [] { return brenvik::readInstallLocation(); };
    return brenvik::runBrenvik(argc, argv, options);
}

#include "app/startup.h"

int main(int argc, char** argv)
{
    return brenvik::runBrenvik(argc, argv, brenvik::defaultStartupOptions());
}

#include <windows.h>

// The library does no work when it is loaded or unloaded, and nothing of it
// depends on threads starting or ending, so it asks not to be told about them.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

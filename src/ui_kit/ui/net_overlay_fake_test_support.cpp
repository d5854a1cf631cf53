#include "ui_kit/ui/net_overlay_fake_test_support.h"

namespace brenvik::testing {

namespace {

std::int32_t showMeter(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::uint32_t, std::uint32_t, std::uint32_t,
    std::uint32_t, std::uint32_t)
{
    return 1;
}
void hideMeter() { }
void updateMeter(const char16_t*, const char16_t*, const char16_t*, double, double, std::int32_t) { }
std::int32_t noEvents()
{
    return 0;
}
std::int32_t noPosition(std::int32_t*, std::int32_t*)
{
    return 0;
}
std::int32_t opacity()
{
    return 92;
}
void setStrings(const char16_t*, const char16_t*, const char16_t*, const char16_t*, const char16_t*, std::int32_t) { }
void setMainWindow(void*) { }

} // namespace

NativeFunctionTable netOverlayLibrary(native::NetOverlaySetSuppressedFn setSuppressed)
{
    NativeFunctionTable table;
    table.add("NetOverlayShow", showMeter)
        .add("NetOverlayHide", hideMeter)
        .add("NetOverlayUpdate", updateMeter)
        .add("NetOverlayTakeEvents", noEvents)
        .add("NetOverlayGetPosition", noPosition)
        .add("NetOverlayGetOpacity", opacity)
        .add("NetOverlaySetSuppressed", setSuppressed)
        .add("NetOverlaySetStrings", setStrings)
        .add("NetOverlaySetMainWindow", setMainWindow);
    return table;
}

} // namespace brenvik::testing

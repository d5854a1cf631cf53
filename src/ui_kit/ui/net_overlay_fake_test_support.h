#pragma once

#include "system/native_library.h"

namespace brenvik::testing {

// The floating meter's nine exports, all doing nothing but `setSuppressed`:
// the overlay group binds only when every one of them is there.
NativeFunctionTable netOverlayLibrary(native::NetOverlaySetSuppressedFn setSuppressed);

} // namespace brenvik::testing

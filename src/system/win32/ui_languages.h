#pragma once

#include <string>
#include <vector>

namespace brenvik::win32 {

// The user's preferred display languages as language names ("ar-SA",
// "en-US"), in Windows' order; empty on any failure.
std::vector<std::u16string> preferredUiLanguages();

} // namespace brenvik::win32

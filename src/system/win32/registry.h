#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brenvik::win32 {

// A plain string value (REG_SZ) under HKEY_CURRENT_USER, up to its first NUL.
// None when the key or the value is missing, when the value has any other
// type (an expandable string included) or is empty, and on any failure.
std::optional<std::u16string> readCurrentUserString(std::u16string_view subKey, std::u16string_view valueName);

} // namespace brenvik::win32

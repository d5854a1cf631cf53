#pragma once

#include <QString>

namespace brenvik {

// Registers the screen font (Tajawal regular, medium and bold) and the icon
// font from `folder`; answers whether all four were registered.
bool loadAppFonts(const QString& folder);
// From "assets/fonts" beside the executable.
bool loadAppFonts();

} // namespace brenvik

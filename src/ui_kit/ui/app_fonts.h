#pragma once

#include <QString>

namespace brenvik {

// Registers the screen font (Tajawal regular and bold) and the icon font from
// `folder`; answers whether all three were registered.
bool loadAppFonts(const QString& folder);
// From "assets/fonts" beside the executable.
bool loadAppFonts();

} // namespace brenvik

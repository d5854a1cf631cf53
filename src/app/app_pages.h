#pragma once

#include "ui_kit/ui/page_registry.h"

namespace brenvik {

// The pages of this folder (the settings page).
void registerAppPages(PageRegistry& registry);

// Every page of the program: this folder's and those of every subsystem's ui
// library that is part of the build (the build generates its body).
void registerSubsystemPages(PageRegistry& registry);

} // namespace brenvik

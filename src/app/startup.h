#pragma once

#include "base/app_container.h"
#include "base/start_locale.h"
#include "ui_kit/ui/page_registry.h"

#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace brenvik {

class RootApp;

// What the program start is given: where the start language comes from, and
// an optional hook run once after the first frame (measurements use it).
struct StartupOptions {
    StartLocaleSources localeSources;
    std::function<void(RootApp&)> afterFirstFrame;
};

// The language saved in the settings, read through a short-lived connection of
// its own (closed again, also after a failure) before the container's database
// exists; none when the database cannot be opened or read. `folder` is the
// database's folder, the application-support folder when empty.
QCoro::Task<std::optional<QString>> readSavedLocale(QString folder = {});

// Names the running program and its version with build number.
void describeApplication();

// The start of the installed program: every language source it reads.
StartupOptions defaultStartupOptions();

// Makes the settings table of the container's own database the store in which
// the language and theme holders keep their choice.
void attachSettingsTable(AppContainer& container);

// The state container of a run, with the settings table attached and the
// start-up overrides applied.
std::unique_ptr<AppContainer> makeAppContainer(const QString& startLocale);

// Every page of the program, ready for the router.
const PageRegistry& appPages();

// When start-up found a display-driver restore result, the rescue kit opens
// right after the first frame, pushed over the dashboard.
void openRescueKitAfterFirstFrame(RootApp& root);

// Sizes, titles, centres and shows the main window, then gives it the focus.
void configureMainWindow(QWidget& window);

// The whole program: the start language, the main window and the event loop.
int runBrenvik(int argc, char** argv, StartupOptions options);

} // namespace brenvik

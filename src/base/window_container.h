#pragma once

class QObject;

namespace brenvik {

class AppContainer;

// The window that shows the program's screens names the state container
// they use, so that code handed only a screen can reach the state.
void attachContainer(QObject* window, AppContainer& container);

// The container named by the window that holds `context`, or none.
AppContainer* containerOf(const QObject* context);

} // namespace brenvik

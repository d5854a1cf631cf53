#pragma once

class QObject;
class QWidget;

namespace brenvik {

// Full screen for pages that need the whole screen, such as the hands-on
// tests. The floating network meter stays on top of everything, so such a
// page hides it on entering and lets it show again when the page goes away.

// Hides (true) or shows again (false) the floating meter without closing it.
// Without the native library nothing happens; a failure inside it is not the
// user's concern, so it is swallowed.
void suppressNetOverlay(bool suppressed);

// Puts the window of `page` into full screen or takes it out, keeping its
// other states: a maximised window comes back maximised.
void setFullScreen(QWidget* page, bool fullScreen);

// Hides the meter first, notes on the page whether its window already was full
// screen, and makes it full screen only when it was not.
void enterFullScreen(QWidget* page);

// Whether the window already was full screen when `page` last entered full screen.
bool windowWasFullScreen(const QWidget* page);

// Leaves full screen and the page: back to the page below, or to "/tests"
// when nothing lies below. The meter stays hidden until the page lets it go.
void leaveFullScreen(QWidget* page);

// Leaves the page of `context` for the page below, or for "/tests" when
// nothing lies below.
void leaveForTheTests(const QObject* context);

} // namespace brenvik

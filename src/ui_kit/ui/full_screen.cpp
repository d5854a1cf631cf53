#include "ui_kit/ui/full_screen.h"

#include "base/app_router.h"
#include "system/native_library.h"

#include <QVariant>
#include <QWidget>

namespace brenvik {

namespace {

constexpr const char* kWindowWasFullScreenProperty = "brenvikWindowWasFullScreen";

} // namespace

void suppressNetOverlay(bool suppressed)
{
    try {
        if (const std::optional<NetOverlayBindings> overlay = NetOverlayBindings::instance()) {
            overlay->setSuppressed(suppressed ? 1 : 0);
        }
    } catch (...) {
        // The meter simply stays as it was.
    }
}

void setFullScreen(QWidget* page, bool fullScreen)
{
    QWidget* window = page->window();
    const Qt::WindowStates states = window->windowState();
    window->setWindowState(fullScreen ? states | Qt::WindowFullScreen : states & ~Qt::WindowFullScreen);
}

void enterFullScreen(QWidget* page)
{
    suppressNetOverlay(true);
    const bool already = page->window()->isFullScreen();
    page->setProperty(kWindowWasFullScreenProperty, already);
    if (!already) {
        setFullScreen(page, true);
    }
}

bool windowWasFullScreen(const QWidget* page)
{
    return page->property(kWindowWasFullScreenProperty).toBool();
}

void leaveFullScreen(QWidget* page)
{
    setFullScreen(page, false);
    leaveForTheTests(page);
}

void leaveForTheTests(const QObject* context)
{
    AppRouter& router = routerOf(context);
    if (router.canPop()) {
        router.pop();
    } else {
        router.go(QStringLiteral("/tests"));
    }
}

} // namespace brenvik

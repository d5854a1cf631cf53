#pragma once

#include "base/app_container.h"
#include "base/app_router.h"
#include "ui_kit/ui/page_registry.h"

#include <QHash>
#include <QWidget>

#include <cstdint>

class QStackedWidget;

namespace brenvik {

class ShellScaffold;

// The main window: it shows the router's pages (the shell with its branches at
// the bottom, every other page pushed over it), follows the theme mode and the
// language holders, and keeps the window title in the current language.
class RootApp : public QWidget {
    Q_OBJECT
public:
    RootApp(AppContainer& container, AppRouter& router, const PageRegistry& pages, QWidget* parent = nullptr);

    AppRouter& router() const { return m_router; }
    // The page on top of the router's stack.
    QWidget* currentPage() const;
    // The shell, while it is on the router's stack.
    ShellScaffold* shell() const;

signals:
    // Once, after the window's first frame has been drawn.
    void firstFrameShown();

protected:
    bool event(QEvent* event) override;

private:
    void showStack();
    QWidget* buildPage(const RouteMatch& match);
    void applyLanguage();

    AppContainer& m_container;
    AppRouter& m_router;
    const PageRegistry& m_pages;
    QStackedWidget* m_stack;
    QHash<std::uint64_t, QWidget*> m_entryPages;
    bool m_framed = false;
};

} // namespace brenvik

#include "app/root_app.h"

#include "base/app_localizations.h"
#include "base/locale_notifier.h"
#include "base/theme_mode.h"
#include "app/app_style.h"
#include "app/placeholder_page.h"
#include "app/shell_scaffold.h"
#include "base/window_container.h"
#include "network/net_meter_controller.h"

#include <QApplication>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace brenvik {

RootApp::RootApp(AppContainer& container, AppRouter& router, const PageRegistry& pages, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router), m_pages(pages)
{
    setObjectName(QStringLiteral("rootWindow"));
    setAttribute(Qt::WA_StyledBackground);
    setProperty(kWindowRouterProperty, QVariant::fromValue<QObject*>(&router));
    attachContainer(this, container);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    column->addWidget(m_stack);

    ThemeModeNotifier& theme = container.read(themeModeHolder);
    applyAppTheme(theme.mode());
    connect(&theme, &Holder::changed, this, [&theme] { applyAppTheme(theme.mode()); });

    LocaleNotifier& locale = container.read(localeHolder);
    applyLanguage();
    connect(&locale, &Holder::changed, this, &RootApp::applyLanguage);

    connect(&router, &AppRouter::changed, this, &RootApp::showStack);
    showStack();

    // The floating meter lives as long as the program: it opens at start-up
    // when it was left on, and names this window, which Qt may recreate, at
    // every show.
    container.read(netMeterMainWindowHolder).set([self = QPointer<RootApp>(this)]() -> void* {
        return self ? reinterpret_cast<void*>(self->window()->winId()) : nullptr;
    });
    container.read(netMeterControllerHolder);
}

QWidget* RootApp::currentPage() const
{
    return m_stack->currentWidget();
}

ShellScaffold* RootApp::shell() const
{
    for (const RouteEntry& entry : m_router.stack()) {
        if (entry.isShell()) {
            return qobject_cast<ShellScaffold*>(m_entryPages.value(entry.key));
        }
    }
    return nullptr;
}

QWidget* RootApp::buildPage(const RouteMatch& match)
{
    if (const PageBuilder* builder = m_pages.find(match.route->pattern)) {
        return (*builder)(PageContext {m_container, match});
    }
    return new PlaceholderPage(*match.route);
}

// Keeps one page per stack entry: new entries get their page, pages of
// entries that left the stack are dropped, and the top one is shown.
void RootApp::showStack()
{
    QHash<std::uint64_t, QWidget*> kept;
    for (const RouteEntry& entry : m_router.stack()) {
        QWidget* page = m_entryPages.take(entry.key);
        if (page == nullptr) {
            page = entry.isShell() ? new ShellScaffold(m_container, m_router, [this](const RouteMatch& m) { return buildPage(m); }, m_stack)
                                   : buildPage(entry.match);
            m_stack->addWidget(page);
        }
        kept.insert(entry.key, page);
    }
    for (QWidget* gone : std::as_const(m_entryPages)) {
        m_stack->removeWidget(gone);
        gone->deleteLater();
    }
    m_entryPages = kept;
    m_stack->setCurrentWidget(m_entryPages.value(m_router.top().key));
}

// The process-wide catalogue has already switched when the holder changes:
// the window states its language, turns its direction and every part
// retranslates itself.
void RootApp::applyLanguage()
{
    const AppLocalizations& l = currentAppLocalizations();
    setProperty(kWindowLocaleProperty, l.localeName());
    QApplication::setLayoutDirection(l.isArabic() ? Qt::RightToLeft : Qt::LeftToRight);
    setWindowTitle(l.windowTitle());
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(this, &change);
}

bool RootApp::event(QEvent* event)
{
    if (event->type() == QEvent::Paint && !m_framed) {
        m_framed = true;
        QTimer::singleShot(0, this, &RootApp::firstFrameShown);
    }
    return QWidget::event(event);
}

} // namespace brenvik

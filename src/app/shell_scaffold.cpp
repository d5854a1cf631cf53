#include "app/shell_scaffold.h"

#include "base/theme_mode.h"
#include "app/navigation_rail.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QStackedWidget>

namespace brenvik {

namespace {
constexpr int kExtendedRailFrom = 1200;
}

ShellScaffold::ShellScaffold(AppContainer& container, AppRouter& router, BuildPage buildPage, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router), m_buildPage(std::move(buildPage))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_rail = new NavigationRail(this);
    row->addWidget(m_rail);
    auto* divider = new QFrame(this);
    divider->setObjectName(QStringLiteral("divider"));
    divider->setFixedWidth(1);
    row->addWidget(divider);
    m_branches = new QStackedWidget(this);
    row->addWidget(m_branches, 1);

    connect(m_rail, &NavigationRail::entrySelected, this, &ShellScaffold::select);
    ThemeModeNotifier& theme = container.read(themeModeHolder);
    connect(m_rail, &NavigationRail::themeToggleRequested, &theme, &ThemeModeNotifier::toggle);
    connect(&theme, &Holder::changed, m_rail, [this, &theme] { m_rail->setDarkMode(theme.isDark()); });
    m_rail->setDarkMode(theme.isDark());
    connect(&router, &AppRouter::changed, this, &ShellScaffold::showBranch);
    showBranch();
}

QWidget* ShellScaffold::currentPage() const
{
    return m_branches->currentWidget();
}

void ShellScaffold::showBranch()
{
    const int branch = m_router.currentBranch();
    if (m_pages[branch] == nullptr) {
        const std::optional<RouteMatch> match = matchRoute(branchLocation(branch));
        m_pages[branch] = m_buildPage(*match);
        m_branches->addWidget(m_pages[branch]);
    }
    m_branches->setCurrentWidget(m_pages[branch]);
    m_rail->setSelectedIndex(railIndexOfBranch(branch));
}

void ShellScaffold::select(int railIndex)
{
    const int branch = branchOfRailIndex(railIndex);
    if (branch >= 0) {
        // Each branch holds a single route, so going to its location both
        // switches to it (state kept) and, when it is already current, returns
        // it to its start.
        m_router.go(branchLocation(branch));
    } else {
        m_router.push(railDestinations()[railIndex].route);
    }
}

void ShellScaffold::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_rail->setExtended(window()->width() >= kExtendedRailFrom);
}

} // namespace brenvik

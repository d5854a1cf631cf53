#pragma once

#include "base/app_container.h"
#include "base/app_router.h"

#include <QWidget>

#include <array>
#include <functional>

class QStackedWidget;

namespace brenvik {

class NavigationRail;

// The frame around the five branch pages: the rail on the leading side, a thin
// divider and the current branch. Every branch page is built when first shown
// and then kept, so each keeps its state while another branch is shown.
class ShellScaffold : public QWidget {
    Q_OBJECT
public:
    using BuildPage = std::function<QWidget*(const RouteMatch&)>;

    ShellScaffold(AppContainer& container, AppRouter& router, BuildPage buildPage, QWidget* parent = nullptr);

    NavigationRail* rail() const { return m_rail; }
    // The page of a branch, or none while it has not been shown yet.
    QWidget* branchPage(int branch) const { return m_pages[branch]; }
    QWidget* currentPage() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showBranch();
    void select(int railIndex);

    AppContainer& m_container;
    AppRouter& m_router;
    BuildPage m_buildPage;
    NavigationRail* m_rail;
    QStackedWidget* m_branches;
    std::array<QWidget*, kBranchCount> m_pages {};
};

} // namespace brenvik

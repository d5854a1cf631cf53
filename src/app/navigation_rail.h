#pragma once

#include "ui_kit/ui/icons.h"
#include "ui_kit/ui/screen_text.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

class QToolButton;

namespace brenvik {

// One entry of the rail: its icons, label, target route and whether the
// target is a shell branch or a page pushed over the shell.
struct RailDestination {
    Icon icon;
    Icon selectedIcon;
    TextOf label;
    QString route;
    bool isBranch;
};

// The rail's entries in order.
const QList<RailDestination>& railDestinations();

// The rail position of the entry shown selected for a branch.
int railIndexOfBranch(int branch);
// The branch an entry switches to, or -1 for an entry that opens a page.
int branchOfRailIndex(int index);

class RailEntry : public QAbstractButton {
    Q_OBJECT
public:
    RailEntry(const RailDestination& destination, QWidget* parent = nullptr);

    void setExtended(bool extended);
    bool isExtended() const { return m_extended; }
    QSize sizeHint() const override;
    int labelWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RailDestination m_destination;
    bool m_extended = true;
};

// The program's main menu beside the branch pages: the mark, the entries and
// the theme switch. Extended with labels, or collapsed to icons.
class NavigationRail : public QWidget {
    Q_OBJECT
public:
    explicit NavigationRail(QWidget* parent = nullptr);

    void setExtended(bool extended);
    bool isExtended() const { return m_extended; }
    void setSelectedIndex(int index);
    int selectedIndex() const { return m_selected; }
    void setDarkMode(bool dark);

    QList<RailEntry*> entries() const { return m_entries; }
    QToolButton* themeToggle() const { return m_themeToggle; }

signals:
    void entrySelected(int index);
    void themeToggleRequested();

protected:
    bool event(QEvent* event) override;

private:
    void fitWidth();

    QList<RailEntry*> m_entries;
    QToolButton* m_themeToggle;
    bool m_extended = true;
    int m_selected = 0;
    // Set while the rail itself checks the selected entry, which is no press.
    bool m_showingSelection = false;
};

} // namespace brenvik

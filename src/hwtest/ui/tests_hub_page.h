#pragma once

#include "base/app_container.h"
#include "hwtest/interactive_test_results.h"
#include "ui_kit/ui/icons.h"

#include <QFrame>
#include <QList>
#include <QWidget>

class QPushButton;

namespace brenvik {

class PageColumn;
class ScreenLabel;
class StatusChip;

// One hands-on test on the hub: its icon, name, the recorded note (else its
// description), the problem count when above 0 and the verdict chip. A click
// or Enter opens the test over the hub.
class InteractiveTestTile : public QFrame {
    Q_OBJECT
public:
    InteractiveTestTile(InteractiveTestId id, const InteractiveTestResult& result, QWidget* parent = nullptr);

    InteractiveTestId testId() const { return m_id; }
    QString subtitle() const;
    StatusChip* verdictChip() const { return m_chip; }
    // Null while the problem count is 0.
    ScreenLabel* problemCountLabel() const { return m_problems; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void open();

    InteractiveTestId m_id;
    ScreenLabel* m_subtitle;
    ScreenLabel* m_problems = nullptr;
    StatusChip* m_chip;
};

// The page at "/tests": how far the technician has got, the seven tests with
// their verdicts, and "Reset results", which clears every verdict at once.
class TestsHubPage : public QWidget {
    Q_OBJECT
public:
    explicit TestsHubPage(AppContainer& container, QWidget* parent = nullptr);

    QPushButton* resetButton() const { return m_reset; }
    QString summaryText() const;
    IconView* summaryIcon() const { return m_summaryIcon; }
    const QList<InteractiveTestTile*>& tiles() const { return m_tiles; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();

    InteractiveTestResultsNotifier& m_results;
    QPushButton* m_reset;
    PageColumn* m_column;
    IconView* m_summaryIcon = nullptr;
    ScreenLabel* m_summary = nullptr;
    QList<InteractiveTestTile*> m_tiles;
};

// The icon of a test, on its tile and wherever the test is named.
Icon interactiveTestIcon(InteractiveTestId id);

} // namespace brenvik

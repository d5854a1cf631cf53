#pragma once

#include "hwtest/interactive_test_results.h"

#include <QFrame>

#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

namespace brenvik {

// The bar under every hands-on test, the only place a verdict is recorded:
// "Works fine", or "Has a problem" with an optional note (and, for the display
// test, a count of the faults). A test recorded as faulty opens here again in
// problem mode with its note and count.
class TestResultFooter : public QFrame {
    Q_OBJECT
public:
    TestResultFooter(InteractiveTestResultsNotifier& results, InteractiveTestId id, bool showCounter, QWidget* parent = nullptr);

    bool problemMode() const { return m_problemMode; }
    std::int64_t count() const { return m_count; }
    // Problem mode on shows the note row and moves the keyboard focus into the note.
    void setProblemMode(bool on);

    // Records the verdict with the trimmed note (and the count when the
    // counter is shown, else 0), then leaves the test: back to the page below,
    // or to "/tests" when nothing lies below.
    void record(TestVerdict verdict);

    QLineEdit* noteField() const { return m_note; }
    QPushButton* worksFineButton() const { return m_worksFine; }
    QPushButton* hasProblemButton() const { return m_hasProblem; }
    QPushButton* goBackButton() const { return m_goBack; }
    QPushButton* recordProblemButton() const { return m_recordProblem; }
    // Null when the counter is not shown.
    QPushButton* fewerButton() const { return m_fewer; }
    QPushButton* moreButton() const { return m_more; }
    QLabel* countLabel() const { return m_countLabel; }

private:
    void setCount(std::int64_t count);
    void showMode();

    InteractiveTestResultsNotifier& m_results;
    InteractiveTestId m_id;
    bool m_showCounter;
    bool m_problemMode = false;
    bool m_recorded = false;
    std::int64_t m_count = 0;
    QWidget* m_problemRow;
    QLineEdit* m_note;
    QPushButton* m_fewer = nullptr;
    QPushButton* m_more = nullptr;
    QLabel* m_countLabel = nullptr;
    QPushButton* m_worksFine;
    QPushButton* m_hasProblem;
    QPushButton* m_goBack;
    QPushButton* m_recordProblem;
};

} // namespace brenvik

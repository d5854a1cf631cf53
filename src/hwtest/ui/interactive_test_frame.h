#pragma once

#include "base/app_container.h"
#include "hwtest/interactive_test_results.h"

#include <QPointer>
#include <QWidget>

class QPushButton;

namespace brenvik {

class TestResultFooter;

// How far down a test body starts its own texts, clear of "Back (Esc)".
inline constexpr int kTestBodyTopInset = 64;

// Every hands-on test page: the test's body on a black page above the verdict
// footer, with "Back (Esc)" over the body. While it is open the main window is
// full screen (again after every restore from a minimise) and the floating
// network meter is hidden; both are given back when the page goes, whichever way.
class InteractiveTestFrame : public QWidget {
    Q_OBJECT
public:
    // Takes `body`. Only the display test's footer counts faults.
    InteractiveTestFrame(AppContainer& container, InteractiveTestId id, QWidget* body, QWidget* parent = nullptr);
    ~InteractiveTestFrame() override;

    InteractiveTestId testId() const { return m_id; }
    QWidget* body() const { return m_body; }
    TestResultFooter* footer() const { return m_footer; }
    QPushButton* backButton() const { return m_back; }

    // Leaves full screen and the test without recording anything.
    void back();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void open();
    void placeBackButton();

    InteractiveTestId m_id;
    QWidget* m_bodyArea;
    QWidget* m_body;
    QPushButton* m_back;
    TestResultFooter* m_footer;
    // The window made full screen, watched for its restores while the frame is open.
    QPointer<QWidget> m_window;
    bool m_leaving = false;
};

} // namespace brenvik

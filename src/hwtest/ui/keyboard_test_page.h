#pragma once

#include "hwtest/key_usage.h"
#include "hwtest/keyboard_test_state.h"

#include <QWidget>

namespace brenvik {

class ScreenLabel;

// The drawn keyboard: six rows scaled as one to fit, centred, each key in the
// colour of its state.
class KeyboardView : public QWidget {
    Q_OBJECT
public:
    explicit KeyboardView(const KeyboardTestState& state, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The colour a key cap is drawn in.
    static QColor capColor(KeyCapState state);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const KeyboardTestState& m_state;
};

// The keyboard test: every key turns amber while held and green once pressed,
// recognised by where it sits, not by what it types. It takes every key first;
// the second Escape goes on to the frame and leaves the test.
class KeyboardTestPage : public QWidget {
    Q_OBJECT
public:
    explicit KeyboardTestPage(QWidget* parent = nullptr);

    const KeyboardTestState& state() const { return m_state; }
    ScreenLabel* progressLabel() const { return m_progress; }
    ScreenLabel* escapeNote() const { return m_escapeNote; }
    // How this windowing system numbers physical keys; set by tests.
    void setNativeKeyCodes(NativeKeyCodes codes) { m_codes = codes; }

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    KeyboardTestState m_state;
    NativeKeyCodes m_codes;
    bool m_focusTaken = false;
    KeyboardView* m_keyboard;
    ScreenLabel* m_header;
    ScreenLabel* m_progress;
    ScreenLabel* m_interceptedNote;
    ScreenLabel* m_escapeNote;
};

} // namespace brenvik

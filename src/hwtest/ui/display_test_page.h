#pragma once

#include "base/app_container.h"
#include "hwtest/display_test_modes.h"

#include <QCoro/QCoroTask>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace brenvik {

class BrightnessService;

// The caption over a display test page, in a box that stands out from the page.
class DisplayTestCaption : public QWidget {
    Q_OBJECT
public:
    explicit DisplayTestCaption(QWidget* parent = nullptr);

    // Shows `text` in the colours of a dark or a light page.
    void present(const QString& text, bool onDarkPage);
    QString text() const { return m_text; }
    QColor boxColor() const;
    QColor textColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont captionFont() const;

    QString m_text;
    bool m_onDarkPage = true;
};

// The display test: twelve full-screen patterns, one step a click or Space,
// with the panel at full brightness while the page is open and set back to
// where it was afterwards.
class DisplayTestPage : public QWidget {
    Q_OBJECT
public:
    explicit DisplayTestPage(AppContainer& container, QWidget* parent = nullptr);
    ~DisplayTestPage() override;

    DisplayTestMode mode() const { return kDisplayTestModes[m_index]; }
    bool captionVisible() const;
    DisplayTestCaption* caption() const { return m_caption; }
    // The view of a drawn pattern, null on the solid pages.
    QWidget* patternView() const { return m_pattern; }

    void showNextPage();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void showPage();
    void placeCaption();

    std::size_t m_index = 0;
    bool m_focusTaken = false;
    QTimer m_captionTimer;
    QWidget* m_pattern = nullptr;
    DisplayTestCaption* m_caption;
    BrightnessService& m_brightness;
    // The level before the boost; handed to the restore when the page goes.
    std::optional<QCoro::Task<std::optional<int>>> m_brightnessBefore;
};

} // namespace brenvik

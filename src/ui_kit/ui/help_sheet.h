#pragma once

#include "ui_kit/help_topic.h"

#include <QDialog>
#include <QPointer>
#include <QToolButton>

namespace brenvik {

// One section of a help sheet: the heading, then the body as a paragraph
// (one line) or as bullets (several lines).
class HelpSection : public QWidget {
    Q_OBJECT
public:
    HelpSection(const QString& heading, const QString& body, QWidget* parent = nullptr);

    int bulletCount() const { return m_bullets; }
    QStringList lines() const { return m_lines; }
    QWidget* heading() const { return m_heading; }

private:
    QStringList m_lines;
    int m_bullets = 0;
    QWidget* m_heading;
};

// The help sheet of a screen, in the language of the screen it opens over. It
// is as tall as its text, up to the window it opens over; a taller text
// scrolls, and the sheet then never ends on a heading whose text is hidden.
class HelpDialog : public QDialog {
    Q_OBJECT
public:
    explicit HelpDialog(HelpTopic topic, QWidget* parent = nullptr);

    QList<HelpSection*> sections() const;

private:
    // The height of the scrolling text that shows: all of it when it fits in
    // `available`, else up to the last heading that still shows some of its text.
    int shownTextHeight(QWidget* content, int available) const;
};

// "About this screen": opens the topic's help sheet over the current screen.
class ScreenHelpButton : public QToolButton {
    Q_OBJECT
public:
    explicit ScreenHelpButton(HelpTopic topic, QWidget* parent = nullptr);

    // The sheet it opened last, while it is open.
    HelpDialog* openSheet() const { return m_sheet; }

private:
    HelpTopic m_topic;
    QPointer<HelpDialog> m_sheet;
};

} // namespace brenvik

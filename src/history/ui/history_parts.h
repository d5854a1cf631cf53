#pragma once

#include "ui_kit/ui/icons.h"
#include "ui_kit/ui/screen_text.h"

#include <QColor>
#include <QString>
#include <QWidget>

namespace brenvik {

// A grade in a round badge: bold text in `color` on a pale tint of it.
class GradeBadge : public QWidget {
    Q_OBJECT
public:
    GradeBadge(const QString& text, const QColor& color, double tint, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    QColor color() const { return m_color; }

    QSize sizeHint() const override { return { 40, 40 }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_color;
    double m_tint;
};

// What a page shows with nothing to list: a large icon, a title and a text, centred.
class EmptyStateView : public QWidget {
    Q_OBJECT
public:
    EmptyStateView(Icon icon, const QString& title, const QString& text, QWidget* parent = nullptr);

    // Room for an action under the text.
    void addAction(QWidget* action);
};

// A section's title: its text in bold in the title style.
class SectionHeader : public ScreenLabel {
    Q_OBJECT
public:
    explicit SectionHeader(const QString& text, QWidget* parent = nullptr);
};

} // namespace brenvik

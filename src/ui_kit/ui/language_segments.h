#pragma once

#include <QString>
#include <QWidget>

class QPushButton;

namespace brenvik {

// The two-segment switch between Arabic and English: each language names
// itself in its own script, exactly one is selected, and the rounded ends
// follow the layout direction.
class LanguageSegments : public QWidget {
    Q_OBJECT
public:
    explicit LanguageSegments(QWidget* parent = nullptr);

    // "ar" or "en".
    QString selected() const { return m_selected; }
    // Selects the segment of "ar" or "en" without announcing it.
    void setSelected(const QString& code);

    QPushButton* segment(const QString& code) const;

signals:
    // The technician pressed a segment ("ar" or "en").
    void chosen(const QString& code);

protected:
    void changeEvent(QEvent* event) override;

private:
    void shapeEnds();

    QPushButton* m_arabic;
    QPushButton* m_english;
    QString m_selected;
};

} // namespace brenvik

#pragma once

#include "history/parts_audit.h"

#include <QWidget>

namespace brenvik {

class ScreenLabel;

// One part change: a violet icon for its type and its text, wrapping as needed.
class PartChangeLine : public QWidget {
    Q_OBJECT
public:
    explicit PartChangeLine(PartChange change, QWidget* parent = nullptr);

    const PartChange& change() const { return m_change; }
    QString text() const;

private:
    PartChange m_change;
    ScreenLabel* m_text;
};

} // namespace brenvik

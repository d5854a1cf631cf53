#pragma once

#include "history/replaced_parts_check.h"

#include <QFrame>

class QHBoxLayout;

namespace brenvik {

// One check of the replaced-parts check: its status icon, the part and what
// the check is about, what was found or why it could not be judged, and the
// status as a chip.
class ReplacementCheckCard : public QFrame {
    Q_OBJECT
public:
    explicit ReplacementCheckCard(ReplacementCheck check, QWidget* parent = nullptr);

    const ReplacementCheck& check() const { return m_check; }

private:
    void rebuild();

    ReplacementCheck m_check;
    QHBoxLayout* m_row;
    QWidget* m_content = nullptr;
};

} // namespace brenvik

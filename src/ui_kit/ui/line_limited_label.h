#pragma once

#include "ui_kit/ui/screen_text.h"

namespace brenvik {

// A word-wrapping label that shows at most `maxLines` lines of its text at
// whatever width it gets, the last one ending with "…" when text was cut.
class LineLimitedLabel : public ScreenLabel {
    Q_OBJECT
public:
    LineLimitedLabel(const QString& text, int maxLines, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_maxLines;
};

// Keeps at most `lines` lines of `text` at `width`, ending the last with "…".
QString elidedToLines(const QString& text, const QFont& font, int width, int lines);

} // namespace brenvik

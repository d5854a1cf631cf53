#include "ui_kit/ui/line_limited_label.h"

#include <QFontMetrics>

namespace brenvik {

QString elidedToLines(const QString& text, const QFont& font, int width, int lines)
{
    const QFontMetrics metrics(font);
    if (width <= 0 || metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, text).height()
            <= metrics.lineSpacing() * lines) {
        return text;
    }
    QString kept = text;
    while (!kept.isEmpty()) {
        kept.chop(1);
        const QString candidate = kept.trimmed() + QChar(0x2026);
        if (metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, candidate).height()
            <= metrics.lineSpacing() * lines) {
            return candidate;
        }
    }
    return QString(QChar(0x2026));
}

LineLimitedLabel::LineLimitedLabel(const QString& text, int maxLines, QWidget* parent)
    : ScreenLabel(text, parent), m_maxLines(maxLines)
{
    setWordWrap(true);
}

void LineLimitedLabel::resizeEvent(QResizeEvent* event)
{
    ScreenLabel::resizeEvent(event);
    showText(elidedToLines(screenText(), font(), contentsRect().width(), m_maxLines));
}

} // namespace brenvik

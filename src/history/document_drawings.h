#pragma once

#include "history/document_layout.h"

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

namespace brenvik {

// A ring drawn inside `circle` with a `border` device units wide in `color`,
// holding `label` over `caption`, the two centred together.
void paintScoreCircle(const DocumentCanvas& canvas, QPainter& painter, const QRectF& circle, qreal border, const QColor& color,
    const QString& label, const DocumentTextStyle& labelStyle, const QString& caption, const DocumentTextStyle& captionStyle);

// The QR code of `text` (UTF-8, error correction level low) in black filling
// `square`, without a quiet zone of its own: the page around it is white.
// Throws DocumentError when the text is too long for any QR code.
void paintQrCode(QPainter& painter, const QString& text, const QRectF& square);

} // namespace brenvik

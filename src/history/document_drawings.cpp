#include "history/document_drawings.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <qrcodegen.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brenvik {

void paintScoreCircle(const DocumentCanvas& canvas, QPainter& painter, const QRectF& circle, qreal border, const QColor& color,
    const QString& label, const DocumentTextStyle& labelStyle, const QString& caption, const DocumentTextStyle& captionStyle)
{
    painter.setPen(QPen(color, border));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle.adjusted(border / 2, border / 2, -border / 2, -border / 2));

    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignAbsolute;
    const qreal inner = circle.width() - 2 * border;
    const std::unique_ptr<QTextLayout> labelText = canvas.layoutText(label, labelStyle, centred, inner);
    const std::unique_ptr<QTextLayout> captionText = canvas.layoutText(caption, captionStyle, centred, inner);
    const qreal labelHeight = labelText->boundingRect().height();
    const qreal top = circle.center().y() - (labelHeight + captionText->boundingRect().height()) / 2;
    const qreal left = circle.left() + border;
    DocumentCanvas::drawLayout(painter, *labelText, labelStyle.color, QPointF(left, top));
    DocumentCanvas::drawLayout(painter, *captionText, captionStyle.color, QPointF(left, top + labelHeight));
}

void paintQrCode(QPainter& painter, const QString& text, const QRectF& square)
{
    const QByteArray utf8 = text.toUtf8();
    const std::vector<std::uint8_t> bytes(utf8.begin(), utf8.end());
    std::optional<qrcodegen::QrCode> code;
    try {
        // Low exactly: the library would otherwise raise the level where the code has room.
        code = qrcodegen::QrCode::encodeSegments(
            { qrcodegen::QrSegment::makeBytes(bytes) }, qrcodegen::QrCode::Ecc::LOW, 1, 40, -1, false);
    } catch (const qrcodegen::data_too_long& error) {
        throw DocumentError(std::string("the QR code cannot hold its text: ") + error.what());
    }
    const int size = code->getSize();
    const qreal module = square.width() / size;
    // One outline for all dark modules, so that neighbours show no seam.
    QPainterPath dark;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size;) {
            if (!code->getModule(x, y)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < size && code->getModule(x, y)) {
                ++x;
            }
            dark.addRect(QRectF(square.left() + start * module, square.top() + y * module, (x - start) * module, module));
        }
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPath(dark.simplified());
}

} // namespace brenvik

#pragma once

#include <QByteArray>
#include <QColor>
#include <QRectF>
#include <QString>
#include <Qt>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

class QFont;
class QPagedPaintDevice;
class QPaintDevice;
class QPainter;
class QTextLayout;

namespace brenvik {

struct DocumentTheme;
class DocumentFonts;

// Every document is A4 portrait, measured in points.
inline constexpr qreal kPageWidth = 595.28;
inline constexpr qreal kPageHeight = 841.89;
inline constexpr qreal kPageMarginSide = 28;
inline constexpr qreal kPageMarginTop = 28;
inline constexpr qreal kPageMarginBottom = 36;
inline constexpr qreal kContentWidth = kPageWidth - 2 * kPageMarginSide;

// A document could not be drawn (the printer refused the job, a font was unusable).
class DocumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct DocumentTextStyle {
    qreal points = 10;
    bool bold = false;
    QColor color = QColor(0x21, 0x21, 0x21);
};

// One text of a row; it wraps within its width, breaking inside a word only
// when a word alone is wider than the cell.
struct DocumentCell {
    enum class Width { rest, fixed, natural };

    QString text;
    DocumentTextStyle style;
    // Absolute sides (Qt::AlignAbsolute), optionally with Qt::AlignVCenter.
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignAbsolute;
    // rest: what the fixed and natural cells leave, shared equally.
    Width width = Width::rest;
    // fixed: the width in points.
    qreal points = 0;
    // natural: when not empty, the width this text needs is kept instead, for
    // texts that change from page to page.
    QString sizingText;
    // When above 0, a longer text is cut to this many lines, ending in "…".
    int maxLines = 0;
};

struct GridLines {
    qreal thickness;
    QColor color;
};

// Cells side by side from the start edge of the document's direction. A row
// that does not fit on the rest of a page goes on line by line on the next.
struct DocumentRow {
    std::vector<DocumentCell> cells;
    qreal paddingX = 0;
    qreal paddingY = 0;
    std::optional<GridLines> grid;
    std::optional<QColor> fill;
};

struct DocumentGap {
    qreal points;
};

struct DocumentRule {
    qreal thickness;
    QColor color;
};

// Text and lengths on one paint device: lengths are given in points and
// come back in the device's units.
class DocumentCanvas {
public:
    DocumentCanvas(QPaintDevice& device, const DocumentFonts& fonts, Qt::LayoutDirection direction);

    qreal px(qreal points) const { return points * m_unitsPerPoint; }
    Qt::LayoutDirection direction() const { return m_direction; }
    QFont font(const DocumentTextStyle& style) const;

    // The text broken into lines of at most `width` device units; a line
    // feed starts a new line.
    std::unique_ptr<QTextLayout> layoutText(const QString& text, const DocumentTextStyle& style, Qt::Alignment alignment, qreal width) const;
    // The width the text needs on one line.
    qreal naturalWidth(const QString& text, const DocumentTextStyle& style) const;
    // The text laid out within the area's width, placed in it by `alignment`.
    void drawText(QPainter& painter, const QString& text, const DocumentTextStyle& style, const QRectF& area, Qt::Alignment alignment) const;
    // A laid out text with its top left corner at `at`.
    static void drawLayout(QPainter& painter, const QTextLayout& layout, const QColor& color, const QPointF& at);

private:
    QPaintDevice* m_device;
    const DocumentFonts* m_fonts;
    Qt::LayoutDirection m_direction;
    qreal m_unitsPerPoint;
};

// A picture of fixed height across the content width, never split.
struct DocumentDrawing {
    qreal height;
    std::function<void(const DocumentCanvas& canvas, QPainter& painter, const QRectF& area)> paint;
};

// Rows in a box across the content width, `padding` points inside its
// edge, with rounded corners. A box that fits on a page is kept whole;
// a taller one goes on over the next pages, boxed on each.
struct DocumentBox {
    std::vector<DocumentRow> rows;
    qreal padding = 0;
    QColor fill;
    std::optional<GridLines> border;
    qreal radius = 0;
};

using DocumentBlock = std::variant<DocumentGap, DocumentRow, DocumentRule, DocumentDrawing, DocumentBox>;

// Appends `block`, built in place: a moved variant temporary trips GCC's
// uninitialised-use warning.
template <typename Block>
void appendBlock(std::vector<DocumentBlock>& blocks, Block block)
{
    blocks.emplace_back(std::in_place_type<Block>, std::move(block));
}

struct DocumentContent {
    Qt::LayoutDirection direction = Qt::LeftToRight;
    // Repeated at the top of every page.
    std::vector<DocumentBlock> header;
    // Flows from page to page; a gap that ends a page is dropped.
    std::vector<DocumentBlock> body;
    // Repeated at the foot of every page, given the page's number from 1 and
    // the page count. Its height must not depend on the numbers.
    std::function<std::vector<DocumentBlock>(int page, int pageCount)> footer;
};

// Lays the content out for `device` and paints every page. The layout is
// always A4 with the frame's margins; on other paper it is scaled to fit.
// Throws DocumentError when the device cannot be painted on.
void paintDocument(const DocumentContent& content, const DocumentTheme& theme, QPagedPaintDevice& device);

// Lays a document out onto the device it is handed: a PDF writer or the
// printer the technician chose.
using DocumentLayoutCallback = std::function<QCoro::Task<void>(QPagedPaintDevice& device)>;

// The layout run into a PDF: A4 pages without device margins, fonts embedded.
QCoro::Task<QByteArray> renderPdf(DocumentLayoutCallback layout);

} // namespace brenvik

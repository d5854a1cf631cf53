#include "history/document_layout.h"

#include "history/document_fonts.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <algorithm>
#include <numeric>

namespace brenvik {

namespace {

// Device units per inch of the PDF; high enough that glyph positions never round visibly.
constexpr int kPdfResolution = 1200;

QTextOption textOption(Qt::Alignment alignment, Qt::LayoutDirection direction, QTextOption::WrapMode wrap)
{
    QTextOption option(alignment & (Qt::AlignHorizontal_Mask | Qt::AlignAbsolute));
    option.setTextDirection(direction);
    option.setWrapMode(wrap);
    return option;
}

qreal layoutLines(QTextLayout& layout, qreal width)
{
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max<qreal>(width, 1));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

// A cell laid out at its place in the row.
struct CellBox {
    std::unique_ptr<QTextLayout> text;
    qreal x = 0;
    qreal width = 0;
    Qt::Alignment alignment;
    QColor color;

    int lineCount() const { return text->lineCount(); }
    qreal lineHeight(int index) const { return text->lineAt(index).height(); }
    qreal linesHeight(int from, int to) const
    {
        qreal sum = 0;
        for (int i = from; i < to; ++i) {
            sum += lineHeight(i);
        }
        return sum;
    }
};

struct LaidRow {
    const DocumentRow* row = nullptr;
    std::vector<CellBox> cells;
    qreal paddingX = 0;
    qreal paddingY = 0;

    qreal fullHeight() const
    {
        qreal tallest = 0;
        for (const CellBox& cell : cells) {
            tallest = std::max(tallest, cell.linesHeight(0, cell.lineCount()));
        }
        return tallest + 2 * paddingY;
    }
};

// The lines of each cell that one page shows of a row.
struct RowSlice {
    std::vector<std::pair<int, int>> lines;
    qreal height = 0;
};

RowSlice wholeSlice(const LaidRow& row)
{
    RowSlice slice;
    for (const CellBox& cell : row.cells) {
        slice.lines.emplace_back(0, cell.lineCount());
    }
    slice.height = row.fullHeight();
    return slice;
}

struct LaidGap {
    qreal height;
};

struct LaidRule {
    qreal height;
    QColor color;
};

struct LaidDrawing {
    qreal height;
    const DocumentDrawing* drawing;
};

struct LaidBox {
    const DocumentBox* box;
    std::vector<LaidRow> rows;
    qreal padding;

    qreal fullHeight() const
    {
        qreal height = 2 * padding;
        for (const LaidRow& row : rows) {
            height += row.fullHeight();
        }
        return height;
    }
};

using LaidBlock = std::variant<LaidGap, LaidRow, LaidRule, LaidDrawing, LaidBox>;

// What one page shows of the body: whole blocks, slices of rows too tall for
// a page, and the parts of boxes too tall for a page, drawn behind their rows.
struct Placement {
    const LaidBlock* block = nullptr;
    const LaidRow* row = nullptr;
    qreal top = 0;
    RowSlice slice;
};

struct BoxPiece {
    const DocumentBox* box;
    qreal top;
    qreal height;
};

struct Page {
    std::vector<BoxPiece> boxes;
    std::vector<Placement> placements;
};

std::vector<qreal> cellWidths(const DocumentCanvas& canvas, const DocumentRow& row, qreal width, qreal paddingX)
{
    std::vector<qreal> widths(row.cells.size(), 0);
    qreal used = 0;
    int restCount = 0;
    for (std::size_t i = 0; i < row.cells.size(); ++i) {
        const DocumentCell& cell = row.cells[i];
        if (cell.width == DocumentCell::Width::fixed) {
            widths[i] = canvas.px(cell.points);
            used += widths[i];
        } else if (cell.width == DocumentCell::Width::rest) {
            ++restCount;
        }
    }
    // A natural cell never takes more than half of what is left while a
    // wrapping cell still needs room beside it.
    for (std::size_t i = 0; i < row.cells.size(); ++i) {
        const DocumentCell& cell = row.cells[i];
        if (cell.width == DocumentCell::Width::natural) {
            const QString& sizing = cell.sizingText.isEmpty() ? cell.text : cell.sizingText;
            const qreal wanted = std::ceil(canvas.naturalWidth(sizing, cell.style)) + 2 * paddingX;
            const qreal room = std::max<qreal>(width - used, 0) * (restCount > 0 ? 0.5 : 1.0);
            widths[i] = std::min(wanted, room);
            used += widths[i];
        }
    }
    for (std::size_t i = 0; i < row.cells.size(); ++i) {
        if (row.cells[i].width == DocumentCell::Width::rest) {
            widths[i] = std::max<qreal>(width - used, 0) / restCount;
        }
    }
    return widths;
}

LaidRow layRow(const DocumentCanvas& canvas, const DocumentRow& row, qreal left, qreal width)
{
    LaidRow laid;
    laid.row = &row;
    laid.paddingX = canvas.px(row.paddingX);
    laid.paddingY = canvas.px(row.paddingY);
    const std::vector<qreal> widths = cellWidths(canvas, row, width, laid.paddingX);
    const bool rightToLeft = canvas.direction() == Qt::RightToLeft;
    qreal offset = 0;
    for (std::size_t i = 0; i < row.cells.size(); ++i) {
        const DocumentCell& cell = row.cells[i];
        CellBox box;
        box.width = widths[i];
        box.x = rightToLeft ? left + width - offset - widths[i] : left + offset;
        box.alignment = cell.alignment;
        box.color = cell.style.color;
        const qreal textWidth = widths[i] - 2 * laid.paddingX;
        box.text = canvas.layoutText(cell.text, cell.style, cell.alignment, textWidth);
        if (cell.maxLines > 0 && box.text->lineCount() > cell.maxLines) {
            const QTextLine last = box.text->lineAt(cell.maxLines - 1);
            QString kept = cell.text.left(last.textStart() + last.textLength());
            do {
                kept.chop(1);
                box.text = canvas.layoutText(kept.trimmed() + QChar(0x2026), cell.style, cell.alignment, textWidth);
            } while (box.text->lineCount() > cell.maxLines && !kept.isEmpty());
        }
        laid.cells.push_back(std::move(box));
        offset += widths[i];
    }
    return laid;
}

std::vector<LaidBlock> layBlocks(const DocumentCanvas& canvas, const std::vector<DocumentBlock>& blocks)
{
    const qreal left = canvas.px(kPageMarginSide);
    const qreal width = canvas.px(kContentWidth);
    std::vector<LaidBlock> laid;
    laid.reserve(blocks.size());
    for (const DocumentBlock& block : blocks) {
        if (const auto* gap = std::get_if<DocumentGap>(&block)) {
            laid.emplace_back(LaidGap { canvas.px(gap->points) });
        } else if (const auto* row = std::get_if<DocumentRow>(&block)) {
            laid.emplace_back(layRow(canvas, *row, left, width));
        } else if (const auto* rule = std::get_if<DocumentRule>(&block)) {
            laid.emplace_back(LaidRule { canvas.px(rule->thickness), rule->color });
        } else if (const auto* drawing = std::get_if<DocumentDrawing>(&block)) {
            laid.emplace_back(LaidDrawing { canvas.px(drawing->height), drawing });
        } else {
            const auto& box = std::get<DocumentBox>(block);
            LaidBox laidBox { &box, {}, canvas.px(box.padding) };
            for (const DocumentRow& boxRow : box.rows) {
                laidBox.rows.push_back(layRow(canvas, boxRow, left + laidBox.padding, width - 2 * laidBox.padding));
            }
            laid.emplace_back(std::move(laidBox));
        }
    }
    return laid;
}

qreal blockHeight(const LaidBlock& block)
{
    return std::visit(
        [](const auto& b) -> qreal {
            using Block = std::decay_t<decltype(b)>;
            if constexpr (std::is_same_v<Block, LaidRow> || std::is_same_v<Block, LaidBox>) {
                return b.fullHeight();
            } else {
                return b.height;
            }
        },
        block);
}

qreal totalHeight(const std::vector<LaidBlock>& blocks)
{
    return std::accumulate(
        blocks.begin(), blocks.end(), qreal(0), [](qreal sum, const LaidBlock& block) { return sum + blockHeight(block); });
}

// The lines of every cell that fit in `available`; on an empty page each
// cell shows at least one line, so that every page makes progress.
RowSlice nextSlice(const LaidRow& row, const std::vector<int>& next, qreal available, bool emptyPage)
{
    RowSlice slice;
    qreal tallest = 0;
    for (std::size_t c = 0; c < row.cells.size(); ++c) {
        const CellBox& cell = row.cells[c];
        int to = next[c];
        qreal used = 0;
        while (to < cell.lineCount()
            && (used + cell.lineHeight(to) + 2 * row.paddingY <= available || (emptyPage && to == next[c]))) {
            used += cell.lineHeight(to);
            ++to;
        }
        slice.lines.emplace_back(next[c], to);
        tallest = std::max(tallest, used);
    }
    slice.height = tallest + 2 * row.paddingY;
    return slice;
}

bool sliceAdvances(const RowSlice& slice)
{
    return std::any_of(slice.lines.begin(), slice.lines.end(), [](const auto& range) { return range.second > range.first; });
}

// Spreads the body over pages of `bodyHeight` device units. Whatever fits on
// a page is kept whole; only a row or a box taller than a page is split.
class Paginator {
public:
    explicit Paginator(qreal bodyHeight)
        : m_bodyHeight(bodyHeight)
    {
    }

    void add(const LaidBlock& block)
    {
        if (const auto* gap = std::get_if<LaidGap>(&block)) {
            addGap(gap->height);
            return;
        }
        const qreal height = blockHeight(block);
        if (height <= m_bodyHeight || std::holds_alternative<LaidRule>(block) || std::holds_alternative<LaidDrawing>(block)) {
            makeRoom(height);
            place({ &block, nullptr, m_y, {} }, height);
        } else if (const auto* row = std::get_if<LaidRow>(&block)) {
            splitRow(*row);
        } else {
            splitBox(std::get<LaidBox>(block));
        }
    }

    std::vector<Page> take() { return std::move(m_pages); }

private:
    void addGap(qreal height)
    {
        // A gap that a page break lands on is dropped; the document's own
        // opening gap below the first header is kept.
        if (m_y == 0 && m_pages.size() > 1) {
            return;
        }
        if (m_y + height > m_bodyHeight) {
            newPage();
        } else {
            m_y += height;
        }
    }

    void makeRoom(qreal height)
    {
        if (m_y > 0 && m_y + height > m_bodyHeight) {
            newPage();
        }
    }

    void place(Placement placement, qreal height)
    {
        m_pages.back().placements.push_back(std::move(placement));
        m_y += height;
    }

    void newPage()
    {
        closeBoxPiece();
        m_pages.emplace_back();
        m_y = 0;
        m_boxTop = 0;
    }

    void closeBoxPiece()
    {
        if (m_box != nullptr && m_y > m_boxTop) {
            m_pages.back().boxes.push_back({ m_box, m_boxTop, m_y - m_boxTop });
        }
    }

    void splitRow(const LaidRow& row)
    {
        std::vector<int> next(row.cells.size(), 0);
        const auto done = [&] {
            for (std::size_t c = 0; c < next.size(); ++c) {
                if (next[c] < row.cells[c].lineCount()) {
                    return false;
                }
            }
            return true;
        };
        while (!done()) {
            RowSlice slice = nextSlice(row, next, m_bodyHeight - m_y, m_y == 0);
            if (!sliceAdvances(slice)) {
                newPage();
                continue;
            }
            for (std::size_t c = 0; c < next.size(); ++c) {
                next[c] = slice.lines[c].second;
            }
            const qreal height = slice.height;
            place({ nullptr, &row, m_y, std::move(slice) }, height);
            if (!done()) {
                newPage();
            }
        }
    }

    // The box's padding opens and closes it; each page it reaches draws the
    // part of it that lies there.
    void splitBox(const LaidBox& box)
    {
        if (!box.rows.empty() && box.rows.front().fullHeight() <= m_bodyHeight - box.padding) {
            makeRoom(box.padding + box.rows.front().fullHeight());
        }
        m_box = box.box;
        m_boxTop = m_y;
        m_y = std::min(m_y + box.padding, m_bodyHeight);
        for (const LaidRow& row : box.rows) {
            if (row.fullHeight() <= m_bodyHeight) {
                makeRoom(row.fullHeight());
                place({ nullptr, &row, m_y, wholeSlice(row) }, row.fullHeight());
            } else {
                splitRow(row);
            }
        }
        m_y = std::min(m_y + box.padding, m_bodyHeight);
        closeBoxPiece();
        m_box = nullptr;
    }

    qreal m_bodyHeight;
    std::vector<Page> m_pages = std::vector<Page>(1);
    qreal m_y = 0;
    const DocumentBox* m_box = nullptr;
    qreal m_boxTop = 0;
};

void paintRow(QPainter& painter, const LaidRow& row, qreal top, const RowSlice& slice)
{
    const DocumentRow& source = *row.row;
    const qreal contentHeight = slice.height - 2 * row.paddingY;
    for (std::size_t c = 0; c < row.cells.size(); ++c) {
        const CellBox& cell = row.cells[c];
        const QRectF area(cell.x, top, cell.width, slice.height);
        if (source.fill) {
            painter.fillRect(area, *source.fill);
        }
        const auto [from, to] = slice.lines[c];
        qreal y = top + row.paddingY;
        const bool whole = from == 0 && to == cell.lineCount();
        if (whole && (cell.alignment & Qt::AlignVCenter)) {
            y += (contentHeight - cell.linesHeight(from, to)) / 2;
        }
        painter.setPen(cell.color);
        for (int i = from; i < to; ++i) {
            const QTextLine line = cell.text->lineAt(i);
            line.draw(&painter, QPointF(cell.x + row.paddingX, y - line.y()));
            y += line.height();
        }
        if (source.grid) {
            painter.save();
            const qreal thickness = source.grid->thickness * painter.device()->logicalDpiY() / 72.0;
            painter.setPen(QPen(source.grid->color, thickness));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(area);
            painter.restore();
        }
    }
}

void paintBoxFrame(const DocumentCanvas& canvas, QPainter& painter, const DocumentBox& box, qreal top, qreal height)
{
    painter.save();
    QRectF area(canvas.px(kPageMarginSide), top, canvas.px(kContentWidth), height);
    if (box.border) {
        const qreal thickness = canvas.px(box.border->thickness);
        painter.setPen(QPen(box.border->color, thickness));
        area.adjust(thickness / 2, thickness / 2, -thickness / 2, -thickness / 2);
    } else {
        painter.setPen(Qt::NoPen);
    }
    painter.setBrush(box.fill);
    painter.drawRoundedRect(area, canvas.px(box.radius), canvas.px(box.radius));
    painter.restore();
}

void paintBlock(const DocumentCanvas& canvas, QPainter& painter, const LaidBlock& block, qreal top)
{
    const QRectF area(canvas.px(kPageMarginSide), top, canvas.px(kContentWidth), blockHeight(block));
    if (const auto* row = std::get_if<LaidRow>(&block)) {
        paintRow(painter, *row, top, wholeSlice(*row));
    } else if (const auto* rule = std::get_if<LaidRule>(&block)) {
        painter.fillRect(area, rule->color);
    } else if (const auto* drawing = std::get_if<LaidDrawing>(&block)) {
        painter.save();
        drawing->drawing->paint(canvas, painter, area);
        painter.restore();
    } else if (const auto* box = std::get_if<LaidBox>(&block)) {
        paintBoxFrame(canvas, painter, *box->box, top, area.height());
        qreal y = top + box->padding;
        for (const LaidRow& boxRow : box->rows) {
            paintRow(painter, boxRow, y, wholeSlice(boxRow));
            y += boxRow.fullHeight();
        }
    }
}

void paintBlocks(const DocumentCanvas& canvas, QPainter& painter, const std::vector<LaidBlock>& blocks, qreal top)
{
    for (const LaidBlock& block : blocks) {
        paintBlock(canvas, painter, block, top);
        top += blockHeight(block);
    }
}

} // namespace

DocumentCanvas::DocumentCanvas(QPaintDevice& device, const DocumentFonts& fonts, Qt::LayoutDirection direction)
    : m_device(&device), m_fonts(&fonts), m_direction(direction), m_unitsPerPoint(device.logicalDpiY() / 72.0)
{
}

QFont DocumentCanvas::font(const DocumentTextStyle& style) const
{
    return m_fonts->font(style.points, style.bold);
}

std::unique_ptr<QTextLayout> DocumentCanvas::layoutText(
    const QString& text, const DocumentTextStyle& style, Qt::Alignment alignment, qreal width) const
{
    auto layout = std::make_unique<QTextLayout>(QString(text).replace(u'\n', QChar::LineSeparator), font(style), m_device);
    layout->setTextOption(textOption(alignment, m_direction, QTextOption::WrapAtWordBoundaryOrAnywhere));
    layout->setCacheEnabled(true);
    layoutLines(*layout, width);
    return layout;
}

qreal DocumentCanvas::naturalWidth(const QString& text, const DocumentTextStyle& style) const
{
    QTextLayout layout(text, font(style), m_device);
    layout.setTextOption(textOption(Qt::AlignLeft | Qt::AlignAbsolute, m_direction, QTextOption::NoWrap));
    layoutLines(layout, 1e9);
    return layout.lineCount() > 0 ? layout.lineAt(0).naturalTextWidth() : 0;
}

void DocumentCanvas::drawText(
    QPainter& painter, const QString& text, const DocumentTextStyle& style, const QRectF& area, Qt::Alignment alignment) const
{
    const std::unique_ptr<QTextLayout> layout = layoutText(text, style, alignment, area.width());
    const qreal height = layout->boundingRect().height();
    qreal top = area.top();
    if (alignment & Qt::AlignVCenter) {
        top += (area.height() - height) / 2;
    } else if (alignment & Qt::AlignBottom) {
        top = area.bottom() - height;
    }
    drawLayout(painter, *layout, style.color, QPointF(area.left(), top));
}

void DocumentCanvas::drawLayout(QPainter& painter, const QTextLayout& layout, const QColor& color, const QPointF& at)
{
    painter.setPen(color);
    layout.draw(&painter, at);
}

void paintDocument(const DocumentContent& content, const DocumentTheme& theme, QPagedPaintDevice& device)
{
    const DocumentFonts fonts(theme);
    const DocumentCanvas canvas(device, fonts, content.direction);

    const std::vector<LaidBlock> header = layBlocks(canvas, content.header);
    const std::vector<LaidBlock> body = layBlocks(canvas, content.body);
    const qreal headerHeight = totalHeight(header);
    const qreal footerHeight = content.footer ? totalHeight(layBlocks(canvas, content.footer(1, 1))) : 0;
    const qreal bodyTop = canvas.px(kPageMarginTop) + headerHeight;
    const qreal footerTop = canvas.px(kPageHeight - kPageMarginBottom) - footerHeight;
    Paginator paginator(footerTop - bodyTop);
    for (const LaidBlock& block : body) {
        paginator.add(block);
    }
    const std::vector<Page> pages = paginator.take();

    QPainter painter;
    if (!painter.begin(&device)) {
        throw DocumentError("the document could not be started on its output");
    }
    painter.setRenderHint(QPainter::Antialiasing);
    // Other paper than A4 gets the A4 page scaled to fit, centred across.
    const qreal scale
        = std::min(device.width() / canvas.px(kPageWidth), device.height() / canvas.px(kPageHeight));
    if (std::abs(scale - 1) > 0.002) {
        painter.translate((device.width() - canvas.px(kPageWidth) * scale) / 2, 0);
        painter.scale(scale, scale);
    }
    const int pageCount = static_cast<int>(pages.size());
    for (int page = 0; page < pageCount; ++page) {
        if (page > 0 && !device.newPage()) {
            painter.end();
            throw DocumentError("the document's next page could not be started");
        }
        paintBlocks(canvas, painter, header, canvas.px(kPageMarginTop));
        const Page& shown = pages[static_cast<std::size_t>(page)];
        for (const BoxPiece& piece : shown.boxes) {
            paintBoxFrame(canvas, painter, *piece.box, bodyTop + piece.top, piece.height);
        }
        for (const Placement& placement : shown.placements) {
            if (placement.block != nullptr) {
                paintBlock(canvas, painter, *placement.block, bodyTop + placement.top);
            } else {
                paintRow(painter, *placement.row, bodyTop + placement.top, placement.slice);
            }
        }
        if (content.footer) {
            paintBlocks(canvas, painter, layBlocks(canvas, content.footer(page + 1, pageCount)), footerTop);
        }
    }
    if (!painter.end()) {
        throw DocumentError("the document could not be finished");
    }
}

QCoro::Task<QByteArray> renderPdf(DocumentLayoutCallback layout)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kPdfResolution);
        const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
        writer.setPageLayout(a4);
        writer.setCreator(QStringLiteral("Brenvik"));
        co_await layout(writer);
    }
    co_return buffer.data();
}

} // namespace brenvik

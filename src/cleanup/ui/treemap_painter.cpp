#include "cleanup/ui/treemap_painter.h"

#include "base/formatters.h"
#include "cleanup/disk_usage_texts.h"
#include "ui_kit/ui/screen_text.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

namespace brenvik {

namespace {

constexpr double kLabelInsetX = 5;
constexpr double kLabelInsetY = 4;

// The name strong at 12, the size regular at 11.
QFont labelFont(bool bold)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(bold ? 12 : 11);
    font.setWeight(bold ? QFont::Medium : QFont::Normal);
    return font;
}

// The part of `text` on the first line when it is wrapped at `width`, and the
// rest; the rest is empty when it all fits on one line.
std::pair<QString, QString> firstLine(const QString& text, const QFont& font, double width, Qt::LayoutDirection direction)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(direction);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(width);
    const int length = line.textLength();
    layout.endLayout();
    return { text.left(length).trimmed(), text.mid(length) };
}

} // namespace

std::optional<std::vector<TreemapLabelLine>> treemapLabelLines(const QRectF& tile, const FolderNode& node,
    Qt::LayoutDirection direction, const AppLocalizations& l)
{
    if (tile.width() < kTreemapLabelMinWidth || tile.height() < kTreemapLabelMinHeight) {
        return std::nullopt;
    }
    const double width = tile.width() - 10;
    const QFontMetricsF nameMetrics(labelFont(true));
    const QFontMetricsF sizeMetrics(labelFont(false));
    const auto [first, rest] = firstLine(treemapNodeLabel(node, l), labelFont(true), width, direction);
    std::vector<TreemapLabelLine> lines { { first, true, nameMetrics.height() } };
    if (rest.isEmpty()) {
        lines.push_back({ sizeMetrics.elidedText(formatByteSize(node.size), Qt::ElideRight, width), false, sizeMetrics.height() });
    } else {
        lines.push_back({ nameMetrics.elidedText(rest, Qt::ElideRight, width), true, nameMetrics.height() });
    }
    double height = 0;
    for (const TreemapLabelLine& line : lines) {
        height += line.height;
    }
    if (height > tile.height() - 8) {
        return std::nullopt;
    }
    return lines;
}

bool drawTreemapTileLabel(QPainter& painter, const QRectF& tile, const FolderNode& node, Qt::LayoutDirection direction,
    const AppLocalizations& l)
{
    const std::optional<std::vector<TreemapLabelLine>> lines = treemapLabelLines(tile, node, direction, l);
    if (!lines) {
        return false;
    }
    // Leading: the start edge of the direction.
    QTextOption option(Qt::AlignLeading);
    option.setTextDirection(direction);
    option.setWrapMode(QTextOption::NoWrap);
    painter.save();
    painter.setPen(Qt::white);
    double top = tile.top() + kLabelInsetY;
    for (const TreemapLabelLine& line : *lines) {
        painter.setFont(labelFont(line.bold));
        painter.drawText(QRectF(tile.left() + kLabelInsetX, top, tile.width() - 10, line.height), shownOnScreen(line.text, direction), option);
        top += line.height;
    }
    painter.restore();
    return true;
}

TreemapPainter::TreemapPainter(std::shared_ptr<const std::vector<TreemapTile>> tiles, QList<FolderNode> children,
    std::optional<int> hovered, Qt::LayoutDirection direction, const AppLocalizations& l)
    : m_tiles(std::move(tiles)), m_children(std::move(children)), m_hovered(hovered), m_direction(direction), m_l(&l)
{
}

void TreemapPainter::paint(QPainter& painter) const
{
    if (!m_tiles) {
        return;
    }
    QColor border(Qt::white);
    border.setAlphaF(kTreemapBorderOpacity);
    const QPen borderPen(border, 1.0);
    for (const TreemapTile& tile : *m_tiles) {
        if (tile.width <= 0 || tile.height <= 0 || tile.index < 0 || tile.index >= m_children.size()) {
            continue;
        }
        const QRectF rect(tile.left, tile.top, tile.width, tile.height);
        QColor fill = kTreemapPalette[static_cast<std::size_t>(tile.index) % kTreemapPalette.size()];
        fill.setAlphaF(m_hovered == tile.index ? kTreemapHoveredOpacity : kTreemapOpacity);
        painter.fillRect(rect, fill);
        painter.setPen(borderPen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect);
        drawTreemapTileLabel(painter, rect, m_children[tile.index], m_direction, *m_l);
    }
}

bool TreemapPainter::shouldRepaint(const TreemapPainter& previous) const
{
    return m_hovered != previous.m_hovered || m_tiles != previous.m_tiles || !m_children.isSharedWith(previous.m_children)
        || m_direction != previous.m_direction || m_l != previous.m_l;
}

} // namespace brenvik

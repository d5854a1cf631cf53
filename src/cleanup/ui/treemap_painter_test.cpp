#include "cleanup/ui/treemap_painter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace brenvik {
namespace {

const AppLocalizations& english()
{
    return lookupAppLocalizations(QLocale(QLocale::English));
}

FolderNode leafNode(const QString& name, std::int64_t size)
{
    return FolderNode { name, QStringLiteral("C:\\") + name, size, 1, true, false, 0, {} };
}

// The colour of a pixel as painted over transparency.
QColor pixel(const QImage& image, int x, int y)
{
    return QColor::fromRgba(image.pixel(x, y));
}

// The columns that hold white ink, as (first, last); none when there is no ink.
std::optional<std::pair<int, int>> whiteInk(const QImage& image)
{
    std::optional<std::pair<int, int>> ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = pixel(image, x, y);
            if (c.red() > 200 && c.green() > 200 && c.blue() > 200 && c.alpha() > 200) {
                ink = ink ? std::pair { std::min(ink->first, x), std::max(ink->second, x) } : std::pair { x, x };
            }
        }
    }
    return ink;
}

QImage blank(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

TEST(TreemapPainter, FillsByPaletteWithItsOpacitiesAndABorder)
{
    QList<FolderNode> children;
    for (int i = 0; i < 8; ++i) {
        children.append(leafNode(QStringLiteral("f%1").arg(i), 10));
    }
    // Eight tiles 40 wide: too small for labels.
    auto tiles = std::make_shared<std::vector<TreemapTile>>();
    for (int i = 0; i < 8; ++i) {
        tiles->push_back(TreemapTile { i, 40.0 * i, 0, 40, 40 });
    }
    QImage image = blank(320, 40);
    {
        QPainter painter(&image);
        TreemapPainter(tiles, children, 2, Qt::LeftToRight, english()).paint(painter);
    }
    for (int i = 0; i < 8; ++i) {
        const QColor inside = pixel(image, 40 * i + 20, 20);
        const QColor expected = kTreemapPalette[static_cast<std::size_t>(i % 7)];
        // Within rounding of the image's premultiplied pixels.
        EXPECT_NEAR(inside.red(), expected.red(), 2) << "tile " << i;
        EXPECT_NEAR(inside.green(), expected.green(), 2) << "tile " << i;
        EXPECT_NEAR(inside.blue(), expected.blue(), 2) << "tile " << i;
        EXPECT_EQ(inside.alpha(), i == 2 ? qRound(0.95 * 255) : qRound(0.72 * 255)) << "tile " << i;
    }
    const QColor border = pixel(image, 40, 20);
    EXPECT_GT(border.red(), 200) << "the border is white";
    EXPECT_GT(border.green(), 200);
}

TEST(TreemapPainter, RepaintsOnlyForAChangeOfWhatItShows)
{
    auto tiles = std::make_shared<std::vector<TreemapTile>>(std::vector<TreemapTile> { { 0, 0, 0, 10, 10 } });
    const QList<FolderNode> children { leafNode(QStringLiteral("a"), 1) };
    const TreemapPainter base(tiles, children, 0, Qt::LeftToRight, english());
    EXPECT_FALSE(TreemapPainter(tiles, children, 0, Qt::LeftToRight, english()).shouldRepaint(base));
    EXPECT_TRUE(TreemapPainter(tiles, children, std::nullopt, Qt::LeftToRight, english()).shouldRepaint(base));
    EXPECT_TRUE(TreemapPainter(std::make_shared<std::vector<TreemapTile>>(*tiles), children, 0, Qt::LeftToRight, english()).shouldRepaint(base));
    EXPECT_TRUE(TreemapPainter(tiles, QList<FolderNode> { leafNode(QStringLiteral("a"), 1) }, 0, Qt::LeftToRight, english()).shouldRepaint(base));
    EXPECT_TRUE(TreemapPainter(tiles, children, 0, Qt::RightToLeft, english()).shouldRepaint(base));
}

TEST(TreemapLabel, FitsTwoLinesCutsLongNamesAndDropsWhatDoesNotFit)
{
    const FolderNode shortName = leafNode(QStringLiteral("Users"), 3 << 20);
    const FolderNode longName = leafNode(QStringLiteral("A folder with a very long name indeed that goes on"), 5);
    const auto lines = treemapLabelLines(QRectF(0, 0, 200, 80), shortName, Qt::LeftToRight, english());
    ASSERT_TRUE(lines.has_value());
    ASSERT_EQ(lines->size(), 2u);
    EXPECT_EQ((*lines)[0].text, QStringLiteral("Users"));
    EXPECT_TRUE((*lines)[0].bold);
    EXPECT_EQ((*lines)[1].text, QStringLiteral("3.0 MB"));
    EXPECT_FALSE((*lines)[1].bold);

    const auto cut = treemapLabelLines(QRectF(0, 0, 64, 80), longName, Qt::LeftToRight, english());
    ASSERT_TRUE(cut.has_value());
    ASSERT_EQ(cut->size(), 2u);
    EXPECT_TRUE((*cut)[1].bold) << "the name goes on over the second line";
    EXPECT_TRUE((*cut)[1].text.endsWith(QStringLiteral("…"))) << (*cut)[1].text.toStdString();
    EXPECT_FALSE((*cut)[0].text.isEmpty());

    EXPECT_FALSE(treemapLabelLines(QRectF(0, 0, 63, 80), shortName, Qt::LeftToRight, english())) << "63 wide";
    EXPECT_FALSE(treemapLabelLines(QRectF(0, 0, 200, 29), shortName, Qt::LeftToRight, english())) << "29 high";
    const double needed = (*lines)[0].height + (*lines)[1].height + 8;
    EXPECT_TRUE(treemapLabelLines(QRectF(0, 0, 64, std::ceil(needed)), shortName, Qt::LeftToRight, english()));
    EXPECT_FALSE(treemapLabelLines(QRectF(0, 0, 64, std::max(30.0, std::ceil(needed) - 1)), shortName, Qt::LeftToRight, english()))
        << "dropped when it does not fit 8 pixels below the tile height";

    // Drawn: nothing on a 63-pixel tile; the text at the tile's start edge in each direction.
    QImage narrow = blank(63, 80);
    {
        QPainter painter(&narrow);
        EXPECT_FALSE(drawTreemapTileLabel(painter, QRectF(0, 0, 63, 80), shortName, Qt::LeftToRight, english()));
    }
    EXPECT_EQ(whiteInk(narrow), std::nullopt);
    for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
        QImage image = blank(300, 80);
        {
            QPainter painter(&image);
            EXPECT_TRUE(drawTreemapTileLabel(painter, QRectF(0, 0, 300, 80), leafNode(QStringLiteral("مستندات"), 10), direction, english()));
        }
        const auto ink = whiteInk(image);
        ASSERT_TRUE(ink.has_value());
        if (direction == Qt::LeftToRight) {
            EXPECT_LE(ink->first, 8);
            EXPECT_LT(ink->second, 150);
        } else {
            EXPECT_GE(ink->second, 300 - 8);
            EXPECT_GT(ink->first, 150);
        }
    }
}

} // namespace
} // namespace brenvik

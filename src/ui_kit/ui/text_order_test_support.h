#pragma once

#include <QImage>
#include <QPainter>
#include <QString>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

namespace brenvik::testing {

// Where each character of `text` lands when laid out as one paragraph in
// `direction`: the leftmost pixel of its ink, INT_MAX for a character
// without ink (blanks, marks). Each character is drawn in a colour of its
// own, without antialiasing, so every pixel names its character.
inline std::vector<int> inkLeftOf(const QString& text, Qt::LayoutDirection direction)
{
    QFont font(QStringLiteral("Tajawal"));
    font.setPixelSize(20);
    font.setStyleStrategy(QFont::NoAntialias);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(direction);
    layout.setTextOption(option);
    QList<QTextLayout::FormatRange> colours;
    for (int i = 0; i < text.size(); ++i) {
        QTextCharFormat format;
        format.setForeground(QColor(i + 1, 0, 0));
        colours.append({i, 1, format});
    }
    layout.setFormats(colours);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(3000);
    layout.endLayout();

    QImage image(3000, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        layout.draw(&painter, QPointF(0, 5));
    }
    std::vector<int> left(text.size(), INT_MAX);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            const int index = qRed(pixel) - 1;
            if (qGreen(pixel) == 0 && qBlue(pixel) == 0 && index >= 0 && index < text.size()) {
                left[index] = std::min(left[index], x);
            }
        }
    }
    return left;
}

// `before` stands left of `after` on screen: every inked character of the
// first lies left of every inked character of the second. Both are found in
// `shown` (a text with marks added) by their first occurrence.
struct LeftOf {
    QString before;
    QString after;
};

inline void expectOrder(const QString& shown, Qt::LayoutDirection direction, const std::vector<LeftOf>& orders)
{
    const std::vector<int> left = inkLeftOf(shown, direction);
    const auto span = [&](const QString& part) {
        const qsizetype at = shown.indexOf(part);
        EXPECT_GE(at, 0) << part.toStdString() << " is not in the text";
        std::pair<int, int> range {INT_MAX, INT_MIN};
        for (qsizetype i = at; at >= 0 && i < at + part.size(); ++i) {
            if (left[i] != INT_MAX) {
                range = {std::min(range.first, left[i]), std::max(range.second, left[i])};
            }
        }
        return range;
    };
    for (const auto& order : orders) {
        EXPECT_LT(span(order.before).second, span(order.after).first)
            << "\"" << order.before.toStdString() << "\" should stand left of \"" << order.after.toStdString() << "\"";
    }
}

} // namespace brenvik::testing

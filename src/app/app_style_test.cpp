#include "app/app_style.h"

#include "scan/ui/detail_parts.h"
#include "ui_kit/ui/app_fonts.h"
#include "ui_kit/ui/screen_text.h"
#include "ui_kit/ui/status_chip.h"

#include "testing/test_support.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

namespace brenvik {
namespace {

const QString kSample = QStringLiteral("i j !");

// How far each pixel of `image` inside `box` lies from `background`, from 0
// (background) to 1 (the strongest ink of the box).
std::vector<std::vector<double>> inkOf(const QImage& image, const QRect& box, QRgb background)
{
    const auto distance = [background](QRgb pixel) {
        return std::abs(qRed(pixel) - qRed(background)) + std::abs(qGreen(pixel) - qGreen(background))
            + std::abs(qBlue(pixel) - qBlue(background));
    };
    std::vector<std::vector<double>> ink(box.height(), std::vector<double>(box.width(), 0));
    int strongest = 1;
    for (int y = 0; y < box.height(); ++y) {
        for (int x = 0; x < box.width(); ++x) {
            const int d = distance(image.pixel(box.x() + x, box.y() + y));
            ink[y][x] = d;
            strongest = std::max(strongest, d);
        }
    }
    for (auto& row : ink) {
        for (double& value : row) {
            value /= strongest;
        }
    }
    return ink;
}

// For each glyph (columns of ink between blank columns, left to right): the
// ink of its lightest row between its first and last inked row. Between the
// dot and the stem of i and j, and between the stem and the point of "!",
// that row is the gap a reader sees.
std::vector<double> gapInks(const std::vector<std::vector<double>>& ink)
{
    constexpr double kBlank = 0.06;
    const int width = ink.empty() ? 0 : static_cast<int>(ink.front().size());
    const auto columnInked = [&ink](int x) {
        return std::any_of(ink.begin(), ink.end(), [x](const std::vector<double>& row) { return row[x] > kBlank; });
    };
    std::vector<double> gaps;
    for (int x = 0; x < width;) {
        if (!columnInked(x)) {
            ++x;
            continue;
        }
        const int first = x;
        while (x < width && columnInked(x)) {
            ++x;
        }
        std::vector<double> rows;
        for (const auto& row : ink) {
            rows.push_back(*std::max_element(row.begin() + first, row.begin() + x));
        }
        const auto top = std::find_if(rows.begin(), rows.end(), [](double v) { return v > kBlank; });
        const auto bottom = std::find_if(rows.rbegin(), rows.rend(), [](double v) { return v > kBlank; }).base();
        gaps.push_back(bottom - top > 2 ? *std::min_element(top + 1, bottom - 1) : 1.0);
    }
    return gaps;
}

// "i j !" drawn by `widget` at its size hint, inside `box` (the whole widget
// when null), against the pixel at `backgroundAt`.
std::vector<double> gapsDrawnBy(QWidget& widget, const QRect& box, QPoint backgroundAt)
{
    widget.ensurePolished();
    if (widget.sizeHint().isValid()) {
        widget.resize(widget.sizeHint());
    }
    const QImage image = widget.grab().toImage();
    return gapInks(inkOf(image, box.isNull() ? image.rect() : box, image.pixel(backgroundAt)));
}

// A lightest row of up to a quarter of full ink still reads as a gap; Tajawal
// Bold leaves 30 to 100 % at the sizes the screens use.
constexpr double kMostGapInk = 0.25;

void expectDotsApart(const std::vector<double>& gaps, const std::string& what)
{
    ASSERT_EQ(gaps.size(), 3u) << what << ": i, j and ! each drawn apart";
    const char* glyphs[] = {"i", "j", "!"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_LE(gaps[i], kMostGapInk) << what << ": the gap of \"" << glyphs[i] << "\" holds " << std::lround(gaps[i] * 100)
                                         << " % ink";
    }
}

class DotsApart : public ::testing::TestWithParam<ThemeMode> {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(loadAppFonts(QDir(testing::binDir()).filePath(QStringLiteral("assets/fonts")))); }

    void SetUp() override { applyAppTheme(GetParam()); }
    void TearDown() override { qApp->setStyleSheet(QString()); }

    // A label of `style` against the page behind it.
    std::vector<double> labelGaps(TextStyle style)
    {
        QWidget page;
        setSurface(&page, Surface::page);
        ScreenLabel* label = makeLabel(kSample, style, &page);
        label->setWordWrap(false);
        label->ensurePolished();
        label->adjustSize();
        page.resize(label->size());
        return gapsDrawnBy(page, {}, {0, 0});
    }
};

TEST_P(DotsApart, InEveryTextStyle)
{
    for (const TextStyle style : kTextStyles) {
        expectDotsApart(labelGaps(style), textStyleName(style).toStdString());
    }
}

TEST_P(DotsApart, InEveryFaceTheStyleSheetNames)
{
    // Every size and weight a rule of the sheet sets, drawn in that face; a
    // rule that sets only one of them keeps the sheet's 15 px or the regular weight.
    static const QRegularExpression rule(QStringLiteral(R"(\{([^}]*)\})"));
    static const QRegularExpression size(QStringLiteral(R"(font-size:\s*(\d+)px)"));
    static const QRegularExpression weight(QStringLiteral(R"(font-weight:\s*(\d+))"));
    std::set<std::pair<int, int>> faces;
    for (auto it = rule.globalMatch(styleSheetFor(appThemeFor(GetParam()))); it.hasNext();) {
        const QString body = it.next().captured(1);
        const auto sized = size.match(body);
        const auto weighted = weight.match(body);
        if (sized.hasMatch() || weighted.hasMatch()) {
            faces.insert({sized.hasMatch() ? sized.captured(1).toInt() : 15, weighted.hasMatch() ? weighted.captured(1).toInt() : 400});
        }
    }
    ASSERT_FALSE(faces.empty());
    for (const auto& [pixels, fontWeight] : faces) {
        QWidget page;
        setSurface(&page, Surface::page);
        auto* label = new QLabel(kSample, &page);
        // As on screen: size and weight from a style sheet, the hinting from the widget's font.
        const TextFace face {pixels, static_cast<QFont::Weight>(fontWeight)};
        QFont hinting;
        hinting.setHintingPreference(hintingOf(face));
        label->setFont(hinting);
        label->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: %2;").arg(pixels).arg(fontWeight));
        label->ensurePolished();
        label->adjustSize();
        page.resize(label->size());
        expectDotsApart(gapsDrawnBy(page, {}, {0, 0}), std::to_string(pixels) + " px weight " + std::to_string(fontWeight));
    }
}

TEST_P(DotsApart, OnButtons)
{
    for (const char* look : {"", "filled", "text", "segment"}) {
        QPushButton button(kSample);
        button.setProperty("buttonStyle", QString::fromLatin1(look));
        button.ensurePolished();
        button.resize(button.sizeHint());
        // Inside the border and the rounded corners, away from the text.
        const QRect inside = button.rect().adjusted(6, 6, -6, -6);
        expectDotsApart(gapsDrawnBy(button, inside, inside.topLeft()), std::string("button ") + look);
    }
}

TEST_P(DotsApart, OnChips)
{
    // The status chip's own dot stands before the text: only the text box is read.
    StatusChip status(kSample, QColor(0xDC, 0x26, 0x26));
    const QSize statusSize = status.sizeHint();
    expectDotsApart(gapsDrawnBy(status, QRect(24, 3, statusSize.width() - 24 - 10, statusSize.height() - 6), {statusSize.width() / 2, 2}),
                    "status chip");

    TintedChip tinted(kSample, ThemeColor::primary, 0.08);
    const QSize tintedSize = tinted.sizeHint();
    const QRect inside(4, 2, tintedSize.width() - 8, tintedSize.height() - 4);
    expectDotsApart(gapsDrawnBy(tinted, inside, inside.topLeft()), "tinted chip");
}

TEST(TextFaces, NothingOnScreenIsDrawnInTheBoldFace)
{
    for (const TextStyle style : kTextStyles) {
        EXPECT_LE(textFaceOf(style).weight, QFont::Medium) << textStyleName(style).toStdString();
    }
    static const QRegularExpression weight(QStringLiteral(R"(font-weight:\s*(\d+))"));
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        for (auto it = weight.globalMatch(styleSheetFor(appThemeFor(mode))); it.hasNext();) {
            EXPECT_LE(it.next().captured(1).toInt(), QFont::Medium);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, DotsApart, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const auto& info) { return info.param == ThemeMode::light ? std::string("light") : std::string("dark"); });

} // namespace
} // namespace brenvik

#include "base/app_localizations.h"
#include "base/app_router.h"
#include "base/app_theme.h"
#include "ui_kit/ui/busy_button.h"
#include "ui_kit/ui/card_grid.h"
#include "ui_kit/ui/dialog_actions.h"
#include "ui_kit/ui/labelled_progress_bar.h"
#include "ui_kit/ui/loading_view.h"
#include "ui_kit/ui/language_segments.h"
#include "ui_kit/ui/message_banner.h"
#include "ui_kit/ui/page_column.h"
#include "ui_kit/ui/screen_text.h"
#include "ui_kit/ui/status_chip.h"
#include "ui_kit/ui/text_order_test_support.h"
#include "ui_kit/ui/value_tile.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

TEST(ValueTileWidget, EmptyValueShowsADashAndTheTileNamesItself)
{
    ValueTile empty(QStringLiteral("Total"), QString(), Icon::info);
    EXPECT_EQ(empty.shownValue(), QStringLiteral("-"));
    EXPECT_EQ(empty.accessibleName(), QStringLiteral("Total: -"));

    ValueTile noted(QStringLiteral("Modules"), QStringLiteral("2"), Icon::info, QStringLiteral("of 2 slots"));
    EXPECT_EQ(noted.accessibleName(), QStringLiteral("Modules: 2 — of 2 slots"));
}

QString shownText(const QWidget& tile, const QString& full)
{
    for (const ScreenLabel* label : tile.findChildren<ScreenLabel*>()) {
        if (label->screenText() == full) {
            return label->text();
        }
    }
    return {};
}

TEST(ValueTileWidget, NumbersKeepTheirOrderInAnArabicScreen)
{
    QWidget screen;
    screen.setLayoutDirection(Qt::RightToLeft);
    auto* hertz = new ValueTile(QStringLiteral("التحديث"), QStringLiteral("120 Hz"), Icon::info, {}, std::nullopt, false, &screen);
    auto* words = new ValueTile(QStringLiteral("الترقية"), QStringLiteral("2 منفذ فارغ"), Icon::info, {}, std::nullopt, false, &screen);
    EXPECT_TRUE(hertz->valueIsLeftToRight());
    EXPECT_FALSE(words->valueIsLeftToRight());
    // The paragraph starts with a left-to-right mark for the number and a
    // right-to-left one for the Arabic words.
    EXPECT_EQ(shownText(*hertz, QStringLiteral("120 Hz")).front(), QChar(0x200E));
    EXPECT_EQ(shownText(*words, QStringLiteral("2 منفذ فارغ")).front(), QChar(0x200F));
}

TEST(ValueTileWidget, LongValuesStopAfterFourLines)
{
    const QString fiveLines = QStringLiteral("one two three four five six seven eight nine ten eleven twelve");
    ValueTile tile(QStringLiteral("Name"), fiveLines, Icon::info, {}, std::nullopt, true);
    tile.resize(150, 400);
    tile.show();
    QApplication::processEvents();
    const QString shown = shownText(tile, fiveLines);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_LT(shown.size(), fiveLines.size() + 1);
}

// A tile's value wrapped at a width that would end its first line between a
// figure and its unit breaks before the bracket instead, in either direction.
TEST(LineLimitedLabelWidget, KeepsFiguresWithTheirUnitsWhenItWraps)
{
    const struct {
        QString value;
        Qt::LayoutDirection direction;
        QString figure;
        QString unit;
    } cases[] = {
        {QStringLiteral("26118 h (~1088 days)"), Qt::LeftToRight, QStringLiteral("1088"), QStringLiteral("days")},
        {QStringLiteral("21430 ساعة (~892 يوم)"), Qt::RightToLeft, QStringLiteral("892"), QStringLiteral("يوم")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        QWidget screen;
        screen.setLayoutDirection(c.direction);
        auto* label = new LineLimitedLabel(c.value, 4, &screen);
        const QFontMetrics metrics(label->font());
        // Room for everything up to the figure, not for the unit after it.
        const int untilFigure = metrics.horizontalAdvance(c.value.left(c.value.indexOf(c.figure) + c.figure.size()));
        const int width = untilFigure + metrics.horizontalAdvance(QLatin1Char(' ')) + 2;
        ASSERT_LT(width, metrics.horizontalAdvance(c.value)) << "the value must wrap";
        label->setContentsMargins(0, 0, 0, 0);
        label->resize(width, 200);
        screen.show();
        QApplication::processEvents();

        const QString shown = label->text();
        QTextLayout layout(shown, label->font());
        QTextOption option(Qt::AlignLeading);
        option.setTextDirection(c.direction);
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        std::vector<qsizetype> breaks;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(label->contentsRect().width());
            if (line.textStart() > 0) {
                breaks.push_back(line.textStart());
            }
        }
        layout.endLayout();
        ASSERT_FALSE(breaks.empty()) << "the value wraps";
        const qsizetype figureAt = shown.indexOf(c.figure);
        const qsizetype unitEnd = shown.indexOf(c.unit) + c.unit.size();
        for (const qsizetype at : breaks) {
            EXPECT_FALSE(at > figureAt && at < unitEnd) << "a line starts inside \"" << c.figure.toStdString() << " "
                                                        << c.unit.toStdString() << "\"";
        }
        EXPECT_EQ(label->screenText(), c.value) << "the text as given is kept";
    }
}

// A value that wraps to more lines at the width it is given than at the width
// its hint was measured at must still show every line.
TEST(ValueTileWidget, WrappedValueGetsTheHeightItNeeds)
{
    const QString longValue = QStringLiteral("one two three four five six seven eight nine ten eleven twelve thirteen");
    const auto valueLabelOf = [&longValue](const ValueTile& tile) {
        for (QLabel* label : tile.findChildren<QLabel*>()) {
            if (label->text().contains(QStringLiteral("three"))) {
                return label;
            }
        }
        return static_cast<QLabel*>(nullptr);
    };
    for (const bool inGrid : {true, false}) {
        SCOPED_TRACE(inGrid ? "in a card grid" : "in a column");
        QWidget screen;
        auto* column = new QVBoxLayout(&screen);
        auto* wrapped = new ValueTile(QStringLiteral("Name"), longValue, Icon::info, QStringLiteral("a note"), std::nullopt, true);
        auto* shortTile = new ValueTile(QStringLiteral("Short"), QStringLiteral("1"), Icon::info, {}, std::nullopt, true);
        if (inGrid) {
            column->addWidget(new CardGrid({wrapped, shortTile, new ValueTile(QStringLiteral("Other"), QStringLiteral("2"), Icon::info)}));
        } else {
            column->addWidget(wrapped);
            column->addWidget(shortTile);
        }
        column->addStretch();
        screen.resize(inGrid ? 700 : 240, 800);
        screen.show();
        QApplication::processEvents();
        const QLabel* value = valueLabelOf(*wrapped);
        ASSERT_NE(value, nullptr);
        EXPECT_GE(value->height(), value->heightForWidth(value->width()));
        if (inGrid) {
            EXPECT_EQ(shortTile->height(), wrapped->height()) << "a row's tiles share its height";
        }
    }
}

TEST(CardGridWidget, LaysTilesOutInEqualCellsWithTheLastRowKeepingTheWidth)
{
    CardGrid grid;
    for (int i = 0; i < 7; ++i) {
        auto* tile = new QWidget;
        tile->setMinimumHeight(i == 1 ? 90 : 60);
        grid.addTile(tile);
    }
    grid.resize(1000, grid.heightForWidth(1000));
    grid.show();
    QApplication::processEvents();
    const QList<QWidget*> tiles = grid.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(tiles.size(), 7);
    const int cell = (1000 - 3 * 12) / 4; // four columns at 1000 px
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(tiles[i]->width(), cell) << i;
        EXPECT_EQ(tiles[i]->x(), (i % 4) * (cell + 12)) << i;
    }
    EXPECT_EQ(tiles[0]->height(), 90) << "a row is as tall as its tallest tile";
    EXPECT_EQ(tiles[4]->y(), 90 + 12);
    EXPECT_EQ(grid.heightForWidth(1000), 90 + 12 + 60);

    CardGrid empty;
    EXPECT_EQ(empty.sizeHint(), QSize(0, 0));
    EXPECT_EQ(empty.heightForWidth(800), 0);
}

TEST(CardGridWidget, TilesOfARowStandLevelAtTheTop)
{
    // One tile carries a note; its neighbour's label and value stay level with its own.
    QWidget screen;
    auto* column = new QVBoxLayout(&screen);
    auto* noted = new ValueTile(QStringLiteral("Channel"), QStringLiteral("Single channel"), Icon::info,
        QStringLiteral("Single channel loses ~20% of graphics performance"), std::nullopt, true);
    auto* plain = new ValueTile(QStringLiteral("Modules"), QStringLiteral("1"), Icon::info, {}, std::nullopt, true);
    column->addWidget(new CardGrid({noted, plain}));
    column->addStretch();
    screen.resize(600, 600);
    screen.show();
    QApplication::processEvents();
    ASSERT_EQ(plain->height(), noted->height()) << "the row's tiles share its height";
    const auto yOf = [](const ValueTile& tile, const QString& text) {
        for (const ScreenLabel* label : tile.findChildren<ScreenLabel*>()) {
            if (label->screenText() == text) {
                return label->mapTo(&tile, QPoint(0, 0)).y();
            }
        }
        return -1;
    };
    EXPECT_EQ(yOf(*plain, QStringLiteral("Modules")), yOf(*noted, QStringLiteral("Channel")));
    EXPECT_EQ(yOf(*plain, QStringLiteral("1")), yOf(*noted, QStringLiteral("Single channel")));
}

TEST(CardGridWidget, UnstretchedRowsKeepEachTilesHeight)
{
    QWidget grid;
    auto* layout = new CardGridLayout(200, 12, &grid);
    layout->setStretchRows(false);
    auto* tall = new QWidget;
    tall->setFixedHeight(300);
    auto* low = new QWidget;
    low->setFixedHeight(100);
    layout->addWidget(tall);
    layout->addWidget(low);
    grid.resize(500, layout->heightForWidth(500));
    grid.show();
    QApplication::processEvents();
    EXPECT_EQ(layout->heightForWidth(500), 300);
    EXPECT_EQ(low->height(), 100);
    EXPECT_EQ(low->y(), tall->y());
}

TEST(PageColumnWidget, ScrollsOnlyWhatDoesNotFit)
{
    // Tiles whose values wrap at narrow widths: their heights at the column's
    // width, not at their narrowest, decide how far the column scrolls.
    const QString longValue = QStringLiteral("a value long enough to wrap onto several lines in a narrow tile");
    for (const int tiles : {2, 24}) {
        SCOPED_TRACE(tiles);
        PageColumn page;
        auto* grid = new CardGrid;
        for (int i = 0; i < tiles; ++i) {
            grid->addTile(new ValueTile(QStringLiteral("Label %1").arg(i), longValue, Icon::info, {}, std::nullopt, true));
        }
        page.column()->addWidget(grid);
        page.column()->addWidget(makeLabel(longValue + QStringLiteral(" ") + longValue, TextStyle::body));
        page.resize(900, 600);
        page.show();
        // A scroll bar that appears narrows the viewport, and the column is laid out once more.
        const auto settled = [&page] {
            const int content = page.widget()->heightForWidth(page.viewport()->width());
            return page.verticalScrollBar()->maximum() == std::max(0, content - page.viewport()->height());
        };
        EXPECT_TRUE(QTest::qWaitFor(settled)) << "the scroll range follows the column's height at its width";
        const int content = page.widget()->heightForWidth(page.viewport()->width());
        if (tiles == 2) {
            EXPECT_LT(content, 600);
            EXPECT_EQ(page.verticalScrollBar()->maximum(), 0) << "nothing to scroll";
        } else {
            EXPECT_GT(content, 600);
            EXPECT_EQ(page.widget()->height(), content) << "no blank tail below the last part";
        }
    }
}

TEST(LoadingViewWidget, TheMessageShowsWhole)
{
    LoadingView view(QStringLiteral("Scanning the machine… (takes a few seconds)"));
    view.resize(900, 600);
    view.show();
    QApplication::processEvents();
    const auto* label = view.findChild<ScreenLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << "one line, not squeezed";
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
}

TEST(LabelledProgressBarWidget, PercentAndCaption)
{
    LabelledProgressBar bar(0.29, QStringLiteral("Copying"));
    EXPECT_EQ(bar.percentText(), QStringLiteral("29%"));
    bar.setProgress(1.0);
    EXPECT_EQ(bar.percentText(), QStringLiteral("100%"));
    bar.setProgress(std::nullopt);
    EXPECT_EQ(bar.percentText(), QString());
}

// What a screen reader reads of the bar: a progress bar whose value stands
// where the fraction does, or one without a range while it has none.
TEST(LabelledProgressBarWidget, AssistiveToolsReadTheFraction)
{
    LabelledProgressBar bar(0.3, QStringLiteral("3 of 10"));
    QAccessibleInterface* track = QAccessible::queryAccessibleInterface(bar.findChild<QProgressBar*>());
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->role(), QAccessible::ProgressBar);
    QAccessibleValueInterface* value = track->valueInterface();
    ASSERT_NE(value, nullptr);
    const auto fraction = [value] {
        const double minimum = value->minimumValue().toDouble();
        const double maximum = value->maximumValue().toDouble();
        return maximum > minimum ? std::optional((value->currentValue().toDouble() - minimum) / (maximum - minimum)) : std::nullopt;
    };
    EXPECT_DOUBLE_EQ(fraction().value_or(-1), 0.3);
    bar.setProgress(0.99, QStringLiteral("10 of 10"));
    EXPECT_DOUBLE_EQ(fraction().value_or(-1), 0.99);
    bar.setProgress(std::nullopt);
    EXPECT_EQ(fraction(), std::nullopt);
    bar.setProgress(0.0);
    EXPECT_DOUBLE_EQ(fraction().value_or(-1), 0.0);
}

TEST(BusyButtonWidget, BusyAloneDoesNotDisable)
{
    int presses = 0;
    BusyButton button(QStringLiteral("Run"), Icon::refresh, [&presses] { ++presses; });
    button.setBusy(true);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(presses, 1);
    button.setEnabled(false);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(presses, 1);
}

TEST(MessageBannerWidget, ColourByKindAndRetryOnlyWhenGiven)
{
    EXPECT_EQ(bannerLookOf(Failure(FailureReason::needsAdmin)).color, health::warning);
    EXPECT_EQ(bannerLookOf(Failure(FailureReason::timeout)).color, health::warning);
    EXPECT_EQ(bannerLookOf(Failure(FailureReason::unknown)).color, health::critical);
    EXPECT_EQ(bannerLookOf(Failure(FailureReason::probeFailed)).color, health::critical);
    EXPECT_EQ(bannerLookOf(Failure(FailureReason::notSupported)).color, health::unknown);

    MessageBanner without(Failure(FailureReason::unknown));
    EXPECT_EQ(without.retryButton(), nullptr);
    int retries = 0;
    applyLocale(QStringLiteral("en"));
    MessageBanner with(Failure(FailureReason::timeout), [&retries] { ++retries; }, true);
    ASSERT_NE(with.retryButton(), nullptr);
    EXPECT_EQ(with.retryButton()->text(), QStringLiteral("Retry"));
    QTest::mouseClick(with.retryButton(), Qt::LeftButton);
    EXPECT_EQ(retries, 1);
    applyLocale(QStringLiteral("ar"));
}

TEST(StatusChipWidget, NamesItselfInTheScreensLanguage)
{
    QWidget screen;
    screen.setProperty(kWindowLocaleProperty, QStringLiteral("en"));
    auto* chip = new StatusChip(QStringLiteral("Healthy"), health::good, &screen);
    EXPECT_EQ(chip->accessibleName(), QStringLiteral("Status: Healthy"));
    screen.setProperty(kWindowLocaleProperty, QStringLiteral("ar"));
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(&screen, &change);
    EXPECT_EQ(chip->accessibleName(), QStringLiteral("الحالة: Healthy"));
}

// A layout can give a chip a pixel or two less than it asked for; its label
// must then stay one line in the middle rather than break into two that the
// pill cuts off.
TEST(StatusChipWidget, LabelStaysOnOneLineWhenSqueezed)
{
    for (const char* code : {"en", "ar"}) {
        SCOPED_TRACE(code);
        QWidget screen;
        screen.setProperty(kWindowLocaleProperty, QString::fromLatin1(code));
        screen.setLayoutDirection(QString::fromLatin1(code) == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight);
        auto* chip = new StatusChip(QStringLiteral("License: Not activated"), QColor(Qt::black), &screen);
        chip->resize(chip->sizeHint().width() - 3, chip->sizeHint().height());
        QImage image(chip->size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        chip->render(&image);
        // Rows that hold dark ink; the dot is black too but sits in the middle.
        int top = image.height();
        int bottom = -1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qGray(image.pixel(x, y)) < 100) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        ASSERT_GE(bottom, 0) << "nothing drawn";
        EXPECT_GT(top, 1);
        EXPECT_LT(bottom, image.height() - 2);
    }
}

TEST(LanguageSegmentsWidget, SelectionAndRoundedEnds)
{
    LanguageSegments segments;
    QStringList chosen;
    QObject::connect(&segments, &LanguageSegments::chosen, [&chosen](const QString& code) { chosen << code; });
    segments.setSelected(QStringLiteral("ar"));
    EXPECT_TRUE(segments.segment(QStringLiteral("ar"))->isChecked());
    EXPECT_TRUE(chosen.isEmpty()) << "selecting from code is no choice of the technician";

    segments.segment(QStringLiteral("en"))->click();
    EXPECT_EQ(chosen, QStringList {QStringLiteral("en")});
    EXPECT_EQ(segments.selected(), QStringLiteral("en"));
    EXPECT_FALSE(segments.segment(QStringLiteral("ar"))->isChecked());

    // Left to right Arabic stands first; right to left it stands outermost on the right.
    const auto side = [&segments](const char* code) { return segments.segment(QString::fromLatin1(code))->property("segment").toString(); };
    EXPECT_EQ(side("ar"), QStringLiteral("first"));
    EXPECT_EQ(side("en"), QStringLiteral("last"));
    segments.setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(side("ar"), QStringLiteral("last"));
    EXPECT_EQ(side("en"), QStringLiteral("first"));
}

TEST(ConfirmDialog, ButtonsHandBackTheirAnswerAndDismissalNone)
{
    for (const bool answer : {true, false}) {
        QDialog dialog;
        auto* button = new QPushButton(&dialog);
        QObject::connect(button, &QPushButton::clicked, &dialog, [button, answer] { confirmDialogPop(button, answer); });
        dialog.show();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(confirmDialogResult(dialog), answer);
    }
    QDialog dismissed;
    dismissed.show();
    QTest::keyClick(&dismissed, Qt::Key_Escape);
    EXPECT_FALSE(dismissed.isVisible());
    EXPECT_EQ(confirmDialogResult(dismissed), std::nullopt);
}

TEST(BusyFlag, ClearedOnlyWhileTheScreenExists)
{
    bool busy = true;
    int refreshes = 0;
    auto* screen = new QWidget;
    QPointer<QWidget> guard(screen);
    clearBusyFlag(guard, busy, [&refreshes] { ++refreshes; });
    EXPECT_FALSE(busy);
    EXPECT_EQ(refreshes, 1);
    busy = true;
    delete screen;
    clearBusyFlag(guard, busy, [&refreshes] { ++refreshes; });
    EXPECT_TRUE(busy);
    EXPECT_EQ(refreshes, 1);
}

TEST(ScreenLabelWidget, ParagraphFollowsTheScreenDirection)
{
    QWidget screen;
    screen.setLayoutDirection(Qt::RightToLeft);
    auto* label = makeLabel(QStringLiteral("TPM والإقلاع الآمن"), TextStyle::body, &screen);
    EXPECT_EQ(label->text().front(), QChar(0x200F));
    screen.setLayoutDirection(Qt::LeftToRight);
    EXPECT_EQ(label->text().front(), QChar(0x200E));
    EXPECT_EQ(label->screenText(), QStringLiteral("TPM والإقلاع الآمن"));
}

// Where a character of a label's shown text lands: the left edge of its ink.
int visualX(const ScreenLabel& label, QChar c)
{
    return testing::inkLeftOf(label.text(), label.layoutDirection())[label.text().indexOf(c)];
}

TEST(ScreenLabelWidget, LatinValuesKeepTheirPunctuationOnAnArabicScreen)
{
    QWidget screen;
    screen.setLayoutDirection(Qt::RightToLeft);
    // The first character must stay left of the last one: "Dell Inc." and
    // not ".Dell Inc"; "(Firmware)" with both brackets where they belong.
    for (const char* latin : {"Dell Inc.", "N34ET59W (1.59 )", "(Firmware)", "C:\\"}) {
        SCOPED_TRACE(latin);
        const QString text = QString::fromUtf8(latin);
        auto* label = makeLabel(text, TextStyle::body, &screen);
        EXPECT_EQ(label->screenText(), text);
        EXPECT_LT(visualX(*label, text.front()), visualX(*label, text.back()));
    }
    // An Arabic sentence ending in a Latin word keeps its full stop at its own end, on the left.
    auto* sentence = makeLabel(QStringLiteral("انسخ الملفات إلى USB."), TextStyle::body, &screen);
    EXPECT_LT(visualX(*sentence, QLatin1Char('.')), visualX(*sentence, QLatin1Char('U')));
}

TEST(LanguageWatch, RunsNowAndOnEveryLanguageChange)
{
    QWidget screen;
    auto* child = new QWidget(&screen);
    int runs = 0;
    onLanguageChange(child, [&runs] { ++runs; });
    EXPECT_EQ(runs, 1);
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(&screen, &change);
    EXPECT_EQ(runs, 2);
}

} // namespace
} // namespace brenvik

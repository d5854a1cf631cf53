#include "ui_kit/screen_part_rules.h"

#include "base/app_theme.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace brenvik {

int cardGridColumns(int width, int childCount, int minTileWidth, int spacing)
{
    if (childCount < 1) {
        return 0;
    }
    const int fitting = (width + spacing) / (minTileWidth + spacing);
    return std::clamp(fitting, 1, childCount);
}

std::vector<int> cardGridRows(int childCount, int columns)
{
    if (childCount < 1 || columns < 1) {
        return {};
    }
    const int rowCount = (childCount + columns - 1) / columns;
    const int perRow = (childCount + rowCount - 1) / rowCount;
    std::vector<int> rows(rowCount, perRow);
    rows.back() = childCount - perRow * (rowCount - 1);
    // A lone last tile takes a companion from the row above while that row keeps two.
    if (rowCount > 1 && rows.back() == 1 && perRow >= 3) {
        --rows[rowCount - 2];
        ++rows.back();
    }
    return rows;
}

bool isLeftToRightValue(const QString& value)
{
    if (value.isEmpty() || value.front() < QLatin1Char('0') || value.front() > QLatin1Char('9')) {
        return false;
    }
    return std::none_of(value.begin(), value.end(), [](QChar c) { return c.unicode() >= 0x0590 && c.unicode() <= 0x08FF; });
}

bool isLeftToRightOnlyText(const QString& text)
{
    bool leftToRight = false;
    for (const QChar c : text) {
        switch (c.direction()) {
        case QChar::DirL:
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirLRI:
            leftToRight = true;
            break;
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirRLI:
            return false;
        default:
            break;
        }
    }
    return leftToRight;
}

namespace {

bool isLatinLetter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

bool endsRun(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('%') || c == QChar(0x00B0) || c == QLatin1Char(')');
}

// Where the run from `start` to `end` stops once a closing bracket without its
// opening one, or an opening one without its closing one and all after it, is
// left out; it still ends on a letter, a figure, "%", "°" or a closing bracket.
qsizetype balancedEnd(const QString& text, qsizetype start, qsizetype end)
{
    int depth = 0;
    qsizetype openedAt = -1;
    qsizetype cut = end;
    for (qsizetype i = start; i < end; ++i) {
        if (text[i] == QLatin1Char('(')) {
            if (depth++ == 0) {
                openedAt = i;
            }
        } else if (text[i] == QLatin1Char(')')) {
            if (depth == 0) {
                cut = i;
                break;
            }
            --depth;
        }
    }
    if (cut == end && depth > 0) {
        cut = openedAt;
    }
    while (cut > start + 1 && !endsRun(text[cut - 1])) {
        --cut;
    }
    return cut;
}

// Whether the runs on either side of `gap` would be read as one: it holds
// a sign such as a dash or a comma, and neither a letter nor a right-to-left
// mark to set their order. Blanks and marks alone join runs on purpose
// ("71" U+200E " ms").
bool joinsRuns(QStringView gap)
{
    const auto has = [gap](auto test) { return std::any_of(gap.begin(), gap.end(), test); };
    return has([](QChar c) { return !c.isSpace() && c.category() != QChar::Other_Format; })
        && !has([](QChar c) { return c.isLetter() || c == QChar(0x200F); });
}

} // namespace

QString fenceLeftToRightRuns(const QString& text)
{
    static const QRegularExpression run(
        QStringLiteral(u"[A-Za-z0-9](?:[A-Za-z0-9 \u00A0.,:%°×/+()@#_~-]*[A-Za-z0-9%°)])?"));
    const QChar mark(0x200E);
    QString fenced;
    fenced.reserve(text.size() + 8);
    qsizetype copied = 0;
    for (QRegularExpressionMatch match = run.match(text); match.hasMatch(); match = run.match(text, copied)) {
        const qsizetype start = match.capturedStart();
        qsizetype end = balancedEnd(text, start, match.capturedEnd());
        const QChar last = text[end - 1];
        const bool more = end + 2 < text.size() && text[end + 1] == QLatin1Char(' ') && !text[end + 2].isSpace();
        if (end < text.size() && text[end] == QLatin1Char('.') && isLatinLetter(last) && more) {
            ++end;
        } else if (end < text.size() && text[end] == QLatin1Char(':') && end - start == 1 && isLatinLetter(last)) {
            ++end;
        }
        const QStringView gap = QStringView(text).mid(copied, start - copied);
        if (copied > 0 && joinsRuns(gap)) {
            // Two runs with only blanks and signs between them stand in the
            // screen's order, like the words around them.
            fenced += QChar(0x200F);
        }
        fenced += gap;
        fenced += mark;
        fenced += QStringView(text).mid(start, end - start);
        fenced += mark;
        copied = end;
    }
    fenced += QStringView(text).mid(copied);
    return fenced;
}

QString keepUnitsTogether(const QString& value)
{
    static const QRegularExpression figureAndUnit(QStringLiteral(u"(?<=[0-9%°]) (?=[^\\s0-9()]{1,4}(?:[\\s)]|$))"));
    static const QRegularExpression bracketGroup(QStringLiteral(u"\\([^()]{1,16}\\)"));
    const QChar noBreak(0x00A0);
    QString kept = value;
    kept.replace(figureAndUnit, QString(noBreak));
    for (auto it = bracketGroup.globalMatch(kept); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        for (qsizetype i = match.capturedStart(); i < match.capturedEnd(); ++i) {
            if (kept[i] == QLatin1Char(' ')) {
                kept[i] = noBreak;
            }
        }
    }
    return kept;
}

int progressPercent(double fraction)
{
    return static_cast<int>(std::floor(fraction * 100 + 0.000000001));
}

QColor progressColor(std::optional<double> fraction)
{
    return fraction && *fraction >= 1 ? health::good : health::info;
}

} // namespace brenvik

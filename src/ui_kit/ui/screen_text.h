#pragma once

#include "base/app_localizations.h"

#include <QFont>
#include <QLabel>
#include <QWidget>

#include <functional>

namespace brenvik {

// A text of the catalogue, taken anew whenever the language changes; a
// message such as &AppLocalizations::helpGotIt or any function of the catalogue.
using TextOf = std::function<QString(const AppLocalizations&)>;

// Runs `apply` now and again on every language change that reaches `widget`.
void onLanguageChange(QWidget* widget, std::function<void()> apply);

// The look the theme style sheet gives a label (the "textStyle" property):
// body, secondary and small text, a tile's label, strong body text, titles,
// headings, headlines and strong text in the primary colour.
enum class TextStyle { body, secondary, small, label, strong, title, heading, headline, primary };
inline constexpr TextStyle kTextStyles[] = {TextStyle::body, TextStyle::secondary, TextStyle::small, TextStyle::label,
    TextStyle::strong, TextStyle::title, TextStyle::heading, TextStyle::headline, TextStyle::primary};
void setTextStyle(QWidget* widget, TextStyle style);
// The value of the "textStyle" property the style sheet selects on.
QString textStyleName(TextStyle style);

// The size and weight of a screen text. Strong text is Tajawal Medium: the
// bold face draws the dot of i and j and the point of "!" onto the stem at
// most sizes, so "i5" would read "I5".
struct TextFace {
    int pixelSize = 15;
    QFont::Weight weight = QFont::Normal;

    bool operator==(const TextFace&) const = default;
};
TextFace textFaceOf(TextStyle style);
// The faces of the parts that draw their own text: status chips and the
// smaller tinted chips, and buttons.
inline constexpr TextFace kChipFace {13, QFont::Medium};
inline constexpr TextFace kButtonFace {15, QFont::Medium};

// How `face` is drawn: below 14 px the hinter pulls Medium's dot onto the
// stem as well, while the unhinted outline keeps a blank row between them.
QFont::HintingPreference hintingOf(const TextFace& face);
// `base` in `face`, drawn with its hinting.
QFont faceFont(const TextFace& face, QFont base = {});

// `text` as the screens draw it: a 🚩 and a 💡 become the icon font's flag and bulb (the
// screens' font families end with the icon font), and on a right-to-left
// screen every run of Latin letters and figures keeps its own order
// (fenceLeftToRightRuns).
QString shownOnScreen(const QString& text, Qt::LayoutDirection direction);

// A label whose paragraph runs in the screen's direction whatever its first
// letter: a plain QLabel takes its direction from its text, so an Arabic
// sentence that begins with "TPM" would be laid out left to right.
class ScreenLabel : public QLabel {
    Q_OBJECT
public:
    explicit ScreenLabel(const QString& text = {}, QWidget* parent = nullptr);

    void setText(const QString& text);
    // The text as given, without the direction mark in front.
    const QString& screenText() const { return m_text; }

protected:
    void changeEvent(QEvent* event) override;
    // Shows `shown` (a shortened form of the text) in the screen's direction.
    void showText(const QString& shown);

private:
    QString m_text;
};

// Keeps at most `lines` lines of `text` at `width`, ending the last with "…".
QString elidedToLines(const QString& text, const QFont& font, int width, int lines);

// A word-wrapping label that shows at most `maxLines` lines of its text at
// whatever width it gets, never breaking a figure from its unit
// (keepUnitsTogether).
class LineLimitedLabel : public ScreenLabel {
    Q_OBJECT
public:
    LineLimitedLabel(const QString& text, int maxLines, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showFitted();

    int m_maxLines;
};

// A word-wrapping label in the given style.
ScreenLabel* makeLabel(const QString& text, TextStyle style = TextStyle::body, QWidget* parent = nullptr);

// The look the theme style sheet gives a frame (the "surface" property).
enum class Surface { card, outlined, rail, page };
void setSurface(QWidget* widget, Surface surface);

} // namespace brenvik

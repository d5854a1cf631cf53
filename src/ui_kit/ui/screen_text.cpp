#include "ui_kit/ui/screen_text.h"

#include "ui_kit/screen_part_rules.h"
#include "ui_kit/ui/icons.h"

#include <QEvent>
#include <QFontMetrics>
#include <QStyle>

namespace brenvik {

namespace {

// Lives as a child of the watched widget: a language change sent to the widget
// is passed on to its children, this one among them.
class LanguageChangeWatcher : public QObject {
public:
    LanguageChangeWatcher(QObject* parent, std::function<void()> apply) : QObject(parent), m_apply(std::move(apply)) { }

    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::LanguageChange) {
            m_apply();
            return true;
        }
        return QObject::event(event);
    }

private:
    std::function<void()> m_apply;
};

void setStyleProperty(QWidget* widget, const char* name, const QString& value)
{
    widget->setProperty(name, value);
    // A property selector is re-read only when the widget is polished again.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

} // namespace

void onLanguageChange(QWidget* widget, std::function<void()> apply)
{
    apply();
    new LanguageChangeWatcher(widget, std::move(apply));
}

QString textStyleName(TextStyle style)
{
    static const char* names[] = {"body", "secondary", "small", "label", "strong", "title", "heading", "headline", "primary"};
    return QString::fromLatin1(names[static_cast<int>(style)]);
}

void setTextStyle(QWidget* widget, TextStyle style)
{
    // The style sheet gives the size and weight; the hinting, which a style
    // sheet cannot set, stays on the widget's own font under them.
    QFont hinting;
    hinting.setHintingPreference(hintingOf(textFaceOf(style)));
    widget->setFont(hinting);
    setStyleProperty(widget, "textStyle", textStyleName(style));
}

TextFace textFaceOf(TextStyle style)
{
    switch (style) {
    case TextStyle::body:
    case TextStyle::secondary:
        return {15, QFont::Normal};
    case TextStyle::small:
        return {13, QFont::Normal};
    case TextStyle::label:
        return {13, QFont::Medium};
    case TextStyle::strong:
    case TextStyle::primary:
        return {15, QFont::Medium};
    case TextStyle::title:
        return {18, QFont::Medium};
    case TextStyle::heading:
        return {16, QFont::Medium};
    case TextStyle::headline:
        break;
    }
    return {22, QFont::Normal};
}

QFont::HintingPreference hintingOf(const TextFace& face)
{
    return face.weight >= QFont::Medium && face.pixelSize < 14 ? QFont::PreferNoHinting : QFont::PreferDefaultHinting;
}

QFont faceFont(const TextFace& face, QFont base)
{
    base.setPixelSize(face.pixelSize);
    base.setWeight(face.weight);
    base.setHintingPreference(hintingOf(face));
    return base;
}

ScreenLabel::ScreenLabel(const QString& text, QWidget* parent) : QLabel(parent)
{
    setText(text);
}

void ScreenLabel::setText(const QString& text)
{
    m_text = text;
    showText(text);
}

QString shownOnScreen(const QString& text, Qt::LayoutDirection direction)
{
    QString shown = text;
    shown.replace(QString::fromUtf8("\U0001F6A9"), iconGlyph(Icon::flag));
    shown.replace(QString::fromUtf8("\U0001F4A1"), iconGlyph(Icon::lightbulb));
    return direction == Qt::RightToLeft ? fenceLeftToRightRuns(shown) : shown;
}

void ScreenLabel::showText(const QString& shown)
{
    if (shown.isEmpty()) {
        QLabel::setText(shown);
        return;
    }
    // A right-to-left or left-to-right mark makes the paragraph start in the
    // screen's direction.
    const QChar leftToRightMark(0x200E);
    if (layoutDirection() != Qt::RightToLeft) {
        QLabel::setText(leftToRightMark + shownOnScreen(shown, Qt::LeftToRight));
        return;
    }
    const QChar rightToLeftMark(0x200F);
    // A Latin-only text is fenced whole, so that "(Firmware)" keeps its brackets.
    QLabel::setText(isLeftToRightOnlyText(shown)
            ? QString(rightToLeftMark) + leftToRightMark + shownOnScreen(shown, Qt::LeftToRight) + leftToRightMark
            : rightToLeftMark + shownOnScreen(shown, Qt::RightToLeft));
}

void ScreenLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) {
        setText(m_text);
    }
}

QString elidedToLines(const QString& text, const QFont& font, int width, int lines)
{
    const QFontMetrics metrics(font);
    if (width <= 0
        || metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, text).height() <= metrics.lineSpacing() * lines) {
        return text;
    }
    QString kept = text;
    while (!kept.isEmpty()) {
        kept.chop(1);
        const QString candidate = kept.trimmed() + QChar(0x2026);
        if (metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, candidate).height()
            <= metrics.lineSpacing() * lines) {
            return candidate;
        }
    }
    return QString(QChar(0x2026));
}

LineLimitedLabel::LineLimitedLabel(const QString& text, int maxLines, QWidget* parent)
    : ScreenLabel(text, parent)
    , m_maxLines(maxLines)
{
    setWordWrap(true);
    showText(keepUnitsTogether(text));
}

void LineLimitedLabel::resizeEvent(QResizeEvent* event)
{
    ScreenLabel::resizeEvent(event);
    showFitted();
}

void LineLimitedLabel::changeEvent(QEvent* event)
{
    ScreenLabel::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) {
        showFitted();
    }
}

void LineLimitedLabel::showFitted()
{
    showText(elidedToLines(keepUnitsTogether(screenText()), font(), contentsRect().width(), m_maxLines));
}

ScreenLabel* makeLabel(const QString& text, TextStyle style, QWidget* parent)
{
    auto* label = new ScreenLabel(text, parent);
    label->setWordWrap(true);
    setTextStyle(label, style);
    return label;
}

void setSurface(QWidget* widget, Surface surface)
{
    static const char* names[] = {"card", "outlined", "rail", "page"};
    widget->setAttribute(Qt::WA_StyledBackground);
    setStyleProperty(widget, "surface", QString::fromLatin1(names[static_cast<int>(surface)]));
}

} // namespace brenvik

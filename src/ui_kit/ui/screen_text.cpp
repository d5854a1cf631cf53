#include "ui_kit/ui/screen_text.h"

#include "ui_kit/screen_part_rules.h"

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

void setStyleProperty(QWidget* widget, const char* name, const char* value)
{
    widget->setProperty(name, QString::fromLatin1(value));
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

void setTextStyle(QWidget* widget, TextStyle style)
{
    static const char* names[] = {"body", "secondary", "small", "title", "heading", "headline", "primary"};
    setStyleProperty(widget, "textStyle", names[static_cast<int>(style)]);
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
        QLabel::setText(leftToRightMark + shown);
        return;
    }
    const QChar rightToLeftMark(0x200F);
    // A Latin-only text is fenced so that "Dell Inc." does not read ".Dell Inc".
    QLabel::setText(isLeftToRightOnlyText(shown) ? QString(rightToLeftMark) + leftToRightMark + shown + leftToRightMark
                                                 : rightToLeftMark + shown);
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
}

void LineLimitedLabel::resizeEvent(QResizeEvent* event)
{
    ScreenLabel::resizeEvent(event);
    showText(elidedToLines(screenText(), font(), contentsRect().width(), m_maxLines));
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
    setStyleProperty(widget, "surface", names[static_cast<int>(surface)]);
}

} // namespace brenvik

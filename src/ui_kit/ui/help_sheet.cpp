#include "ui_kit/ui/help_sheet.h"

#include "ui_kit/ui/icons.h"
#include "ui_kit/ui/screen_text.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace brenvik {

HelpSection::HelpSection(const QString& heading, const QString& body, QWidget* parent)
    : QWidget(parent), m_lines(helpSectionLines(body))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 14);
    column->setSpacing(0);
    m_heading = makeLabel(heading, TextStyle::primary, this);
    column->addWidget(m_heading);
    column->addSpacing(4);
    if (m_lines.size() == 1) {
        column->addWidget(makeLabel(m_lines.first(), TextStyle::body, this));
        return;
    }
    for (const QString& line : m_lines) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        auto* bullet = makeLabel(QStringLiteral("•"), TextStyle::body, this);
        bullet->setWordWrap(false);
        row->addWidget(bullet, 0, Qt::AlignTop);
        row->addWidget(makeLabel(line, TextStyle::body, this), 1);
        column->addLayout(row);
        column->addSpacing(4);
        ++m_bullets;
    }
}

HelpDialog::HelpDialog(HelpTopic topic, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("helpSheet"));
    const AppLocalizations& l = localizationOf(parent);
    const HelpTopicText text = helpTopicText(topic, l);
    setWindowTitle(text.title);
    setAttribute(Qt::WA_StyledBackground);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(16);

    auto* header = new QVBoxLayout;
    header->setSpacing(12);
    auto* icon = new IconView(Icon::helpOutline, 24, this);
    icon->setColor(ThemeColor::secondaryText);
    icon->setMirrorInRightToLeft(true);
    header->addWidget(icon, 0, Qt::AlignHCenter);
    auto* title = makeLabel(text.title, TextStyle::headline, this);
    title->setAlignment(Qt::AlignCenter);
    header->addWidget(title);
    column->addLayout(header);

    auto* content = new QWidget;
    auto* sections = new QVBoxLayout(content);
    sections->setContentsMargins(8, 0, 8, 0);
    sections->setSpacing(0);
    sections->addWidget(new HelpSection(l.helpSectionWhat(), text.whatItDoes, content));
    sections->addWidget(new HelpSection(l.helpSectionWhen(), text.whenToUse, content));
    sections->addWidget(new HelpSection(l.helpSectionReading(), text.readingResults, content));
    if (text.beforeYouStart) {
        sections->addWidget(new HelpSection(l.helpSectionBefore(), *text.beforeYouStart, content));
    }
    sections->addStretch();
    content->setMaximumWidth(560);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("helpSheetBody"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    // The sheet's own surface shows through; a scroll area fills its content by default.
    content->setAutoFillBackground(false);
    column->addWidget(scroll, 1);

    auto* gotIt = new QPushButton(l.helpGotIt(), this);
    gotIt->setObjectName(QStringLiteral("gotIt"));
    gotIt->setProperty("buttonStyle", QStringLiteral("text"));
    connect(gotIt, &QPushButton::clicked, this, &QDialog::accept);
    column->addWidget(gotIt, 0, Qt::AlignTrailing);

    // As tall as the text, but never taller than the window below it.
    constexpr int kWidth = 560 + 24 * 2 + 8;
    constexpr int kWindowMargin = 48;
    const QWidget* below = parent != nullptr ? parent->window() : nullptr;
    const QScreen* screen = below != nullptr ? below->screen() : QGuiApplication::primaryScreen();
    const int limit = (below != nullptr ? below->height() : screen->availableGeometry().height()) - kWindowMargin;
    // Measured in the style sheet's fonts.
    ensurePolished();
    const int textHeight = content->heightForWidth(560);
    const QMargins margins = column->contentsMargins();
    const int chrome = margins.top() + margins.bottom() + header->totalHeightForWidth(kWidth - margins.left() - margins.right())
        + 2 * column->spacing() + gotIt->sizeHint().height();
    const int shown = shownTextHeight(content, std::max(0, limit - chrome));
    resize(kWidth, chrome + shown);
    scroll->setVerticalScrollBarPolicy(shown < textHeight ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

int HelpDialog::shownTextHeight(QWidget* content, int available) const
{
    const int textHeight = content->heightForWidth(560);
    if (textHeight <= available) {
        return textHeight;
    }
    // Lay the text out at its width to find where each heading stands.
    content->resize(560, textHeight);
    content->layout()->activate();
    int shown = available;
    for (const HelpSection* section : sections()) {
        section->layout()->activate();
        const QWidget* heading = section->heading();
        const int top = heading->mapTo(content, QPoint(0, 0)).y();
        // The heading and at least one line of its text.
        const int needed = top + heading->height() + 4 + heading->fontMetrics().lineSpacing() * 2;
        if (top > 0 && top < shown && needed > shown) {
            shown = top;
        }
    }
    return shown;
}

QList<HelpSection*> HelpDialog::sections() const
{
    return findChildren<HelpSection*>();
}

ScreenHelpButton::ScreenHelpButton(HelpTopic topic, QWidget* parent) : QToolButton(parent), m_topic(topic)
{
    setAutoRaise(true);
    setProperty("buttonStyle", QStringLiteral("icon"));
    setFixedSize(40, 40);
    setButtonIcon(this, Icon::helpOutline, ThemeColor::text, 24, true);
    onLanguageChange(this, [this] {
        const QString tip = localizationOf(this).helpButtonTooltip();
        setToolTip(tip);
        setAccessibleName(tip);
    });
    connect(this, &QToolButton::clicked, this, [this] {
        m_sheet = new HelpDialog(m_topic, window());
        m_sheet->setAttribute(Qt::WA_DeleteOnClose);
        m_sheet->open();
    });
}

} // namespace brenvik

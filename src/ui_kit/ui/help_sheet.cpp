#include "ui_kit/ui/help_sheet.h"

#include "ui_kit/ui/icons.h"
#include "ui_kit/ui/screen_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace brenvik {

HelpSection::HelpSection(const QString& heading, const QString& body, QWidget* parent)
    : QWidget(parent), m_lines(helpSectionLines(body))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 14);
    column->setSpacing(0);
    column->addWidget(makeLabel(heading, TextStyle::primary, this));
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

    resize(560 + 24 * 2 + 8, 600);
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

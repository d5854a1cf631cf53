#include "hwtest/ui/test_result_footer.h"

#include "base/app_theme.h"
#include "ui_kit/ui/full_screen.h"
#include "ui_kit/ui/icons.h"
#include "ui_kit/ui/screen_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVBoxLayout>

namespace brenvik {

namespace {

// A wide button that keeps its icon beside its text, the two centred as one:
// a plain QPushButton wider than its content pulls them apart in a
// right-to-left screen.
class WideButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        const QString text = option.text;
        const QIcon icon = option.icon;
        option.text.clear();
        option.icon = QIcon();
        painter.drawControl(QStyle::CE_PushButton, option);
        // The style leaves the painter in the font its rules give the label.
        const QFontMetrics metrics = painter.fontMetrics();

        const QRect content = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
        const int iconWidth = icon.isNull() ? 0 : iconSize().width();
        const int gap = icon.isNull() ? 0 : 8;
        const int room = content.width() - iconWidth - gap;
        const int textWidth = std::min(metrics.horizontalAdvance(text), room);
        const int left = content.left() + (room - textWidth) / 2;
        const QRect iconBox(left, content.center().y() - iconSize().height() / 2, iconWidth, iconSize().height());
        // A little slack: shaped Arabic may measure a pixel short of what it draws.
        const QRect textBox(left + iconWidth + gap - 2, content.top(), textWidth + 4, content.height());
        if (!icon.isNull()) {
            icon.paint(&painter, QStyle::visualRect(layoutDirection(), content, iconBox), Qt::AlignCenter,
                isEnabled() ? QIcon::Normal : QIcon::Disabled);
        }
        painter.setPen(option.palette.color(QPalette::ButtonText));
        painter.drawText(QStyle::visualRect(layoutDirection(), content, textBox), Qt::AlignCenter,
            textWidth < room ? text : metrics.elidedText(text, Qt::ElideRight, room));
    }
};

QPushButton* filledButton(const QColor& color, QWidget* parent)
{
    auto* button = new WideButton(parent);
    button->setProperty("buttonStyle", QStringLiteral("filled"));
    button->setStyleSheet(QStringLiteral("background: %1; color: white;").arg(color.name()));
    return button;
}

QPushButton* textButton(Icon icon, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setProperty("buttonStyle", QStringLiteral("text"));
    setButtonIcon(button, icon, ThemeColor::primary);
    return button;
}

} // namespace

TestResultFooter::TestResultFooter(
    InteractiveTestResultsNotifier& results, InteractiveTestId id, bool showCounter, QWidget* parent)
    : QFrame(parent)
    , m_results(results)
    , m_id(id)
    , m_showCounter(showCounter)
{
    setObjectName(QStringLiteral("testResultFooter"));
    setSurface(this, Surface::card);
    // A bar across the bottom: rounded only where it meets the test above.
    setStyleSheet(QStringLiteral("#testResultFooter { border-bottom-left-radius: 0px; border-bottom-right-radius: 0px; }"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 14, 20, 16);
    column->setSpacing(12);

    m_problemRow = new QWidget(this);
    auto* problemRow = new QHBoxLayout(m_problemRow);
    problemRow->setContentsMargins(0, 0, 0, 0);
    problemRow->setSpacing(8);
    m_note = new QLineEdit(m_problemRow);
    problemRow->addWidget(m_note, 1);
    if (m_showCounter) {
        m_fewer = textButton(Icon::remove, m_problemRow);
        connect(m_fewer, &QPushButton::clicked, this, [this] { setCount(m_count - 1); });
        m_countLabel = new QLabel(m_problemRow);
        m_countLabel->setMinimumWidth(32);
        m_countLabel->setAlignment(Qt::AlignCenter);
        setTextStyle(m_countLabel, TextStyle::title);
        m_more = textButton(Icon::add, m_problemRow);
        connect(m_more, &QPushButton::clicked, this, [this] { setCount(m_count + 1); });
        problemRow->addWidget(m_fewer);
        problemRow->addWidget(m_countLabel);
        problemRow->addWidget(m_more);
    }
    column->addWidget(m_problemRow);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    m_worksFine = filledButton(health::good, this);
    setButtonIcon(m_worksFine, Icon::check, QColor(Qt::white));
    connect(m_worksFine, &QPushButton::clicked, this, [this] { record(TestVerdict::passed); });
    m_hasProblem = filledButton(health::critical, this);
    connect(m_hasProblem, &QPushButton::clicked, this, [this] { setProblemMode(true); });
    m_goBack = new WideButton(this);
    setButtonIcon(m_goBack, Icon::arrowBack, ThemeColor::primary, 18, true);
    connect(m_goBack, &QPushButton::clicked, this, [this] { setProblemMode(false); });
    m_recordProblem = filledButton(health::critical, this);
    connect(m_recordProblem, &QPushButton::clicked, this, [this] { record(TestVerdict::failed); });
    for (QPushButton* button : { m_worksFine, m_hasProblem, m_goBack, m_recordProblem }) {
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttons->addWidget(button, 1);
    }
    column->addLayout(buttons);

    onLanguageChange(this, [this] {
        const AppLocalizations& l = localizationOf(this);
        m_note->setPlaceholderText(l.testNoteLabel());
        m_note->setAccessibleName(l.testNoteLabel());
        m_worksFine->setText(l.testWorksFine());
        m_hasProblem->setText(l.testHasProblem());
        m_goBack->setText(l.testGoBack());
        m_recordProblem->setText(l.testRecordProblem());
        if (m_showCounter) {
            m_fewer->setText(l.testFewer());
            m_more->setText(l.testMore());
        }
    });

    // A faulty verdict is shown again as it was recorded, to be changed or kept.
    const InteractiveTestResult stored = results.value().resultOf(id);
    if (stored.verdict == TestVerdict::failed) {
        m_problemMode = true;
        m_note->setText(stored.note);
        m_note->deselect();
        m_count = stored.problemCount;
    }
    setCount(m_count);
    showMode();
}

void TestResultFooter::setProblemMode(bool on)
{
    m_problemMode = on;
    showMode();
    if (on) {
        m_note->setFocus(Qt::OtherFocusReason);
    }
}

void TestResultFooter::showMode()
{
    m_problemRow->setVisible(m_problemMode);
    m_worksFine->setVisible(!m_problemMode);
    m_hasProblem->setVisible(!m_problemMode);
    m_goBack->setVisible(m_problemMode);
    m_recordProblem->setVisible(m_problemMode);
}

void TestResultFooter::setCount(std::int64_t count)
{
    m_count = std::max<std::int64_t>(count, 0);
    if (m_showCounter) {
        m_countLabel->setText(QString::number(m_count));
        m_fewer->setEnabled(m_count > 0);
    }
}

void TestResultFooter::record(TestVerdict verdict)
{
    // The page is on its way out; a second click must not pop the page below.
    if (m_recorded) {
        return;
    }
    m_recorded = true;
    recordInteractiveResult(m_results, m_id, m_showCounter ? m_count : 0, m_note->text().trimmed(), verdict);
    // The frame leaves full screen as it goes.
    leaveForTheTests(this);
}

} // namespace brenvik

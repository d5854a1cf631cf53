#include "hwtest/ui/tests_hub_page.h"

#include "base/app_router.h"
#include "base/app_theme.h"
#include "hwtest/interactive_test_labels.h"
#include "hwtest/tests_hub_summary.h"
#include "ui_kit/help_topic.h"
#include "ui_kit/ui/app_bar.h"
#include "ui_kit/ui/help_sheet.h"
#include "ui_kit/ui/icons.h"
#include "ui_kit/ui/page_column.h"
#include "ui_kit/ui/screen_text.h"
#include "ui_kit/ui/status_chip.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace brenvik {

namespace {

QColor verdictColor(TestVerdict verdict)
{
    switch (verdict) {
    case TestVerdict::passed:
        return health::good;
    case TestVerdict::failed:
        return health::critical;
    case TestVerdict::skipped:
        return health::warning;
    case TestVerdict::pending:
        break;
    }
    return health::unknown;
}

Icon verdictIcon(TestVerdict verdict)
{
    switch (verdict) {
    case TestVerdict::passed:
        return Icon::checkCircle;
    case TestVerdict::failed:
        return Icon::cancel;
    case TestVerdict::skipped:
        return Icon::skipNext;
    case TestVerdict::pending:
        break;
    }
    return Icon::radioButtonUnchecked;
}

} // namespace

Icon interactiveTestIcon(InteractiveTestId id)
{
    switch (id) {
    case InteractiveTestId::display:
        return Icon::monitor;
    case InteractiveTestId::keyboard:
        return Icon::keyboard;
    case InteractiveTestId::touchpad:
        return Icon::mouse;
    case InteractiveTestId::audio:
        return Icon::volumeUp;
    case InteractiveTestId::camera:
        return Icon::photoCamera;
    case InteractiveTestId::ports:
        return Icon::usb;
    case InteractiveTestId::network:
        return Icon::wifi;
    }
    return Icon::hardware;
}

InteractiveTestTile::InteractiveTestTile(InteractiveTestId id, const InteractiveTestResult& result, QWidget* parent)
    : QFrame(parent)
    , m_id(id)
{
    const AppLocalizations& l = localizationOf(parent);
    setSurface(this, Surface::outlined);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(14);

    auto* icon = new IconView(interactiveTestIcon(id), 30, this);
    icon->setColor(kBrandColor);
    row->addWidget(icon);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    const QString name = interactiveTestName(id, l);
    auto* title = makeLabel(name, TextStyle::heading, this);
    texts->addWidget(title);
    m_subtitle = new LineLimitedLabel(result.note.isEmpty() ? interactiveTestDescription(id, l) : result.note, 2, this);
    setTextStyle(m_subtitle, TextStyle::secondary);
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);

    if (result.problemCount > 0) {
        m_problems = makeLabel(QStringLiteral("⚠ ") + QString::number(result.problemCount), TextStyle::body, this);
        m_problems->setWordWrap(false);
        m_problems->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(health::warning.name()));
        row->addWidget(m_problems);
    }
    m_chip = new StatusChip(testVerdictLabel(result.verdict, l), verdictColor(result.verdict), this);
    m_chip->setIcon(verdictIcon(result.verdict));
    m_chip->setFillOpacity(0.08);
    row->addWidget(m_chip);

    setAccessibleName(name + QStringLiteral(" — ") + m_chip->label());
}

QString InteractiveTestTile::subtitle() const
{
    return m_subtitle->screenText();
}

void InteractiveTestTile::open()
{
    routerOf(this).push(interactiveTestRoute(m_id));
}

void InteractiveTestTile::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        open();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void InteractiveTestTile::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        open();
        return;
    }
    QFrame::keyPressEvent(event);
}

TestsHubPage::TestsHubPage(AppContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_results(container.read(interactiveTestResultsHolder))
{
    setAttribute(Qt::WA_StyledBackground);
    setSurface(this, Surface::page);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new AppBar(&AppLocalizations::testsHubTitle, this);
    m_reset = new QPushButton(bar);
    m_reset->setProperty("buttonStyle", QStringLiteral("text"));
    setButtonIcon(m_reset, Icon::restartAlt, ThemeColor::primary);
    connect(m_reset, &QPushButton::clicked, this, [this] { resetInteractiveResults(m_results); });
    onLanguageChange(m_reset, [this] { m_reset->setText(localizationOf(this).testsHubReset()); });
    bar->addAction(m_reset);
    bar->addAction(new ScreenHelpButton(HelpTopic::testsHub));
    column->addWidget(bar);

    m_column = new PageColumn(this);
    m_column->column()->setSpacing(12);
    column->addWidget(m_column, 1);

    connect(&m_results, &Holder::changed, this, &TestsHubPage::rebuild);
    rebuild();
}

QString TestsHubPage::summaryText() const
{
    return m_summary->screenText();
}

void TestsHubPage::rebuild()
{
    const InteractiveTestResults& results = m_results.value();
    const AppLocalizations& l = localizationOf(this);
    m_reset->setEnabled(countCompletedInteractiveTests(results) > 0);

    m_column->clear();
    m_tiles.clear();
    const TestsHubSummary summary = testsHubSummary(results, l);
    auto* card = new QFrame(m_column->content());
    setSurface(card, Surface::card);
    auto* cardRow = new QHBoxLayout(card);
    cardRow->setContentsMargins(18, 16, 18, 16);
    cardRow->setSpacing(14);
    m_summaryIcon = new IconView(summary.allDone ? Icon::taskAlt : Icon::pendingActions, 32, card);
    m_summaryIcon->setColor(summary.iconColor);
    cardRow->addWidget(m_summaryIcon);
    m_summary = makeLabel(summary.text, TextStyle::heading, card);
    cardRow->addWidget(m_summary, 1);
    m_column->column()->addWidget(card);

    for (const InteractiveTestId id : kInteractiveTestIds) {
        auto* tile = new InteractiveTestTile(id, results.resultOf(id), m_column->content());
        m_column->column()->addWidget(tile);
        m_tiles.append(tile);
    }
    m_column->column()->addStretch();
}

void TestsHubPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        rebuild();
    }
}

} // namespace brenvik

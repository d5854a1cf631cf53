#include "hwtest/ui/ram_test_page.h"

#include "base/formatters.h"
#include "hwtest/ram_test_holder.h"
#include "hwtest/ui/memory_diagnostic_card.h"
#include "hwtest/ui/stress_page_parts.h"
#include "scan/device_labels.h"
#include "ui_kit/help_topic.h"
#include "ui_kit/ui/app_bar.h"
#include "ui_kit/ui/help_sheet.h"
#include "ui_kit/ui/labelled_progress_bar.h"
#include "ui_kit/ui/notice_card.h"
#include "ui_kit/ui/page_column.h"
#include "ui_kit/ui/screen_text.h"
#include "ui_kit/ui/value_tile.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace brenvik {

namespace {

const QColor kRamSlate { 0x64, 0x74, 0x8B };
// Error records listed under the verdict.
constexpr std::size_t kShownErrorRows = 10;

QString percentText(double fraction)
{
    return QString::number(static_cast<int>(std::lround(fraction * 100))) + u'%';
}

// One error record: where, which pattern and how many bits differ.
QWidget* makeErrorRow(const RamTestError& error, const AppLocalizations& l)
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    auto* icon = new IconView(Icon::errorOutline, 20, row);
    icon->setColor(stressColor::red);
    line->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    const auto offset = static_cast<std::int64_t>(std::min<std::uint64_t>(error.offset, INT64_MAX));
    texts->addWidget(
        makeLabel(l.ramTestOffsetLead() + formatByteSize(offset) + QStringLiteral(" — ") + ramPatternLabel(error.pattern, l), TextStyle::strong));
    const int bits = ramTestDifferingBits(error);
    texts->addWidget(makeLabel(bits == 1 ? l.ramTestOneBitDiffers() : QString::number(bits) + l.ramTestBitsDifferTail(), TextStyle::secondary));
    line->addLayout(texts, 1);
    return row;
}

} // namespace

QString ramPatternLabel(RamTestPattern pattern, const AppLocalizations& l)
{
    switch (pattern) {
    case RamTestPattern::ownAddress:
        return l.ramPatternOwnAddress();
    case RamTestPattern::checkerboard:
        return l.ramPatternCheckerboard();
    case RamTestPattern::checkerboardInverted:
        return l.ramPatternCheckerboardInverted();
    case RamTestPattern::walkingOnes:
        return l.ramPatternWalkingOnes();
    case RamTestPattern::pseudoRandom:
        return l.ramPatternPseudoRandom();
    }
    return {};
}

// The panel while a test runs, updated in place at every progress message.
class RamTestProgressPanel : public QFrame {
public:
    RamTestProgressPanel(const AppLocalizations& l, RamTestNotifier& notifier)
        : m_bar(new LabelledProgressBar(0.0))
        , m_line(makeLabel(QString(), TextStyle::body))
        , m_tiles(new QVBoxLayout)
    {
        setSurface(this, Surface::card);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(20, 20, 20, 20);
        column->setSpacing(16);
        column->addWidget(m_bar);
        column->addWidget(m_line);
        m_tiles->setContentsMargins(0, 0, 0, 0);
        column->addLayout(m_tiles);
        QPushButton* stop = makeStressButton(l.ramTestStop(), Icon::stop, false);
        connect(stop, &QPushButton::clicked, this, [&notifier] { notifier.stop(); });
        column->addWidget(stop, 0, Qt::AlignLeading);
    }

    void showState(const RamTestState& state, const AppLocalizations& l)
    {
        m_bar->setProgress(ramTestOverallProgress(state));
        m_line->setText(l.ramTestPassLead() + QString::number(state.pass + 1) + l.ramTestPassOf() + QString::number(state.passCount)
            + QStringLiteral(" — ") + (state.pattern ? ramPatternLabel(*state.pattern, l) : QString()) + QStringLiteral(" (")
            + (state.verifying ? l.ramTestPhaseVerify() : l.ramTestPhaseWrite()) + u')');
        delete m_shownTiles;
        m_shownTiles = makeStressTiles({ new ValueTile(l.ramTestSizeTile(), formatByteSize(state.bytesTotal), Icon::memory, {}, std::nullopt, true),
            new ValueTile(l.ramTestPassProgressTile(), percentText(ramTestPassProgress(state)), Icon::dataUsage, {}, std::nullopt, true) });
        m_tiles->addWidget(m_shownTiles);
    }

    QString lineText() const { return m_line->screenText(); }

private:
    LabelledProgressBar* m_bar;
    ScreenLabel* m_line;
    QVBoxLayout* m_tiles;
    QWidget* m_shownTiles = nullptr;
};

RamTestPage::RamTestPage(AppContainer& container, QWidget* parent)
    : QWidget(parent)
{
    WatchedNotifier<RamTestNotifier>& watched = container.read(ramTestHolder);
    m_watch = watched.watch();
    m_notifier = watched.current();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* bar = new AppBar([](const AppLocalizations& l) { return l.ramTestTitle(); }, this);
    bar->addBackButton();
    bar->addAction(new ScreenHelpButton(HelpTopic::ramTest));
    outer->addWidget(bar);
    m_column = new PageColumn(this, 1800, 16);
    outer->addWidget(m_column, 1);
    QVBoxLayout* column = m_column->column();
    column->setSpacing(16);
    m_noteHost = addPartHost(column);
    m_errorHost = addPartHost(column);
    // Hidden while there is no error, so it takes no room between its neighbours.
    m_errorHost->parentWidget()->hide();
    m_panelHost = addPartHost(column);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setStyleSheet(QStringLiteral("color: palette(mid);"));
    column->addWidget(divider);
    m_diagnostic = new MemoryDiagnosticCard(container);
    column->addWidget(m_diagnostic);
    column->addStretch();

    connect(m_notifier, &Holder::changed, this, [this] { refresh(false); });
    refresh(true);
}

RamTestPage::Panel RamTestPage::panelOf() const
{
    const RamTestState& state = m_notifier->state();
    if (state.running) {
        return Panel::progress;
    }
    return state.result ? Panel::verdict : Panel::scope;
}

void RamTestPage::refresh(bool force)
{
    const AppLocalizations& l = localizationOf(this);
    const RamTestState& state = m_notifier->state();
    if (force) {
        replacePart(m_noteHost, m_note, new NoticeCard(stressColor::amber, Icon::info, QString(), l.ramTestNote()));
    }
    if (force || state.error != m_shownError) {
        m_shownError = state.error;
        replacePart(m_errorHost, m_error, state.error ? new NoticeCard(stressColor::red, Icon::error, QString(), *state.error) : nullptr);
        m_errorHost->parentWidget()->setVisible(state.error.has_value());
    }
    const Panel next = panelOf();
    if (force || next != m_panel || m_body == nullptr) {
        m_panel = next;
        m_progress = nullptr;
        QWidget* body = nullptr;
        switch (next) {
        case Panel::scope:
            body = makeScopePanel();
            break;
        case Panel::progress:
            m_progress = new RamTestProgressPanel(l, *m_notifier);
            body = m_progress;
            break;
        case Panel::verdict:
            body = makeVerdictPanel();
            break;
        }
        replacePart(m_panelHost, m_body, body);
    }
    if (m_progress != nullptr) {
        m_progress->showState(state, l);
    }
}

QWidget* RamTestPage::makeScopePanel()
{
    const AppLocalizations& l = localizationOf(this);
    auto* panel = new QFrame;
    setSurface(panel, Surface::card);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    column->addWidget(makeLabel(l.ramTestScopeHeading(), TextStyle::heading));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    QPushButton* quick = makeStressButton(l.ramTestQuick(), Icon::bolt, true);
    connect(quick, &QPushButton::clicked, this, [this] { m_notifier->start(false); });
    QPushButton* thorough = makeStressButton(l.ramTestThorough(), Icon::memory, false);
    connect(thorough, &QPushButton::clicked, this, [this] { m_notifier->start(true); });
    buttons->addWidget(quick);
    buttons->addWidget(thorough);
    buttons->addStretch();
    column->addLayout(buttons);
    column->addWidget(makeLabel(l.ramTestThoroughNote(), TextStyle::secondary));
    return panel;
}

QWidget* RamTestPage::makeVerdictPanel()
{
    const AppLocalizations& l = localizationOf(this);
    const RamTestResult& result = *m_notifier->state().result;
    const int coverage = ramTestCoverage(result);
    StressVerdictFace face;
    if (result.cancelled) {
        face = { l.ramTestCancelledTitle(), kRamSlate, l.ramTestCancelledText() };
    } else if (!result.errors.empty()) {
        face = { l.ramTestErrorsTitle(), stressColor::red,
            l.ramTestErrorsLead() + QString::number(ramTestLocationCount(result.errors)) + l.ramTestErrorsTail() };
    } else {
        face = { l.ramTestPassedTitle(), stressColor::green,
            formatByteSize(result.bytesTested) + l.ramTestPassedCoverageLead() + QString::number(coverage) + l.ramTestPassedCoverageTail()
                + l.passCountMessage(result.passes) + l.ramTestPassedTail() };
    }
    QList<QWidget*> parts { makeVerdictHeader(face) };
    const QString installed = result.installedBytes >= 1
        ? l.ramTestOfInstalledLead() + formatByteSize(result.installedBytes) + l.ramTestOfInstalledTail()
        : QString();
    parts << makeStressTiles({ new ValueTile(l.ramTestTestedTile(), formatByteSize(result.bytesTested), Icon::memory, installed, std::nullopt, true),
        new ValueTile(l.ramTestCoverageTile(), QString::number(coverage) + u'%', Icon::pieChart, {}, std::nullopt, true),
        new ValueTile(l.ramTestDurationTile(),
            formatDurationShort(std::chrono::duration_cast<std::chrono::seconds>(result.duration).count(), l), Icon::timer, {},
            std::nullopt, true) });
    if (!result.errors.empty()) {
        const std::size_t rows = std::min(kShownErrorRows, result.errors.size());
        parts << makeLabel(rows == 1 ? l.ramTestFirstError() : l.ramTestFirstErrorsLead() + QString::number(rows) + l.ramTestFirstErrorsTail(),
            TextStyle::strong);
        for (std::size_t i = 0; i < rows; ++i) {
            parts << makeErrorRow(result.errors[i], l);
        }
    }
    QPushButton* again = makeStressButton(l.ramTestNewTest(), Icon::refresh, true);
    connect(again, &QPushButton::clicked, this, [this] { m_notifier->reset(); });
    return makeStressCard(parts, again);
}

void RamTestPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        refresh(true);
    }
}

} // namespace brenvik

#include "programs/ui/bsod_analyzer_page.h"

#include "programs/ui/list_card.h"
#include "scan/ui/detail_parts.h"
#include "ui_kit/ui/card_grid.h"
#include "ui_kit/ui/notice_card.h"
#include "ui_kit/ui/restart_as_admin_button.h"
#include "ui_kit/ui/status_chip.h"
#include "ui_kit/ui/value_tile.h"

#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace brenvik {

namespace {

void colorText(QWidget* label, const QColor& color, bool strong = false)
{
    label->setStyleSheet(QStringLiteral("color: %1;%2").arg(color.name(), strong ? QStringLiteral(" font-weight: 500;") : QString()));
}

ScreenLabel* monospace(const QString& text, QWidget* parent)
{
    ScreenLabel* label = makeLabel(text, TextStyle::small, parent);
    label->setStyleSheet(QStringLiteral("font-family: monospace;"));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// An outlined card with a column of parts, 10 apart.
QFrame* makeCard(QVBoxLayout** column)
{
    auto* card = new QFrame;
    setSurface(card, Surface::outlined);
    *column = new QVBoxLayout(card);
    (*column)->setContentsMargins(16, 16, 16, 16);
    (*column)->setSpacing(10);
    return card;
}

IconView* coloredIcon(Icon icon, const QColor& color, QWidget* parent, int size = 24)
{
    auto* view = new IconView(icon, size, parent);
    view->setColor(color);
    return view;
}

Icon verdictIcon(BsodVerdict verdict)
{
    switch (verdict) {
    case BsodVerdict::stable:
        return Icon::verifiedUser;
    case BsodVerdict::occasional:
        return Icon::info;
    case BsodVerdict::repeated:
        return Icon::warning;
    case BsodVerdict::criticalPattern:
        break;
    }
    return Icon::error;
}

Icon suspectIcon(CrashSuspect suspect)
{
    switch (suspect) {
    case CrashSuspect::memory:
        return Icon::memory;
    case CrashSuspect::disk:
        return Icon::storage;
    case CrashSuspect::gpuDriver:
        return Icon::monitor;
    case CrashSuspect::driver:
        return Icon::developerBoard;
    case CrashSuspect::hardware:
        return Icon::thermostat;
    case CrashSuspect::osFile:
        return Icon::window;
    case CrashSuspect::unknown:
        break;
    }
    return Icon::helpOutline;
}

Icon timelineIcon(SystemEventKind kind)
{
    switch (kind) {
    case SystemEventKind::bugcheck:
        return Icon::error;
    case SystemEventKind::unexpectedShutdown:
        return Icon::powerSettingsNew;
    case SystemEventKind::whea:
        break;
    }
    return Icon::hardware;
}

// The errors of one of this computer's disks, in a box tinted red or amber.
class DiskErrorBlock : public QFrame {
public:
    DiskErrorBlock(const BsodDiskBlock& block, QWidget* parent) : QFrame(parent), m_color(block.color)
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(14, 12, 14, 12);
        column->setSpacing(4);
        auto* header = new QHBoxLayout;
        header->setSpacing(10);
        header->addWidget(coloredIcon(block.serious ? Icon::error : Icon::warning, block.color, this), 0, Qt::AlignVCenter);
        header->addWidget(makeLabel(block.label, TextStyle::strong, this), 1);
        header->addWidget(new StatusChip(block.badge, block.color, this), 0, Qt::AlignVCenter);
        column->addLayout(header);
        for (const QString& line : block.kindLines) {
            column->addWidget(makeLabel(line, TextStyle::body, this));
        }
        column->addWidget(makeLabel(block.daysLine, TextStyle::secondary, this));
        column->addWidget(makeLabel(block.explanation, TextStyle::body, this));
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        paintTintedBox(this, m_color, 0.08, 0.45, 10);
        QFrame::paintEvent(event);
    }

private:
    QColor m_color;
};

} // namespace

DumpRow::DumpRow(const BsodDumpRow& row, bool expanded, QWidget* parent) : QFrame(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(6);
    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(coloredIcon(row.readableCode ? Icon::bugReport : Icon::errorOutline, row.iconColor, this), 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(makeLabel(row.title, TextStyle::strong, this));
    auto* subtitle = new LineLimitedLabel(row.subtitle, 2, this);
    setTextStyle(subtitle, TextStyle::secondary);
    if (row.subtitleMuted) {
        colorText(subtitle, bsodColor::slate);
    }
    titles->addWidget(subtitle);
    header->addLayout(titles, 1);
    m_toggle = new QToolButton(this);
    m_toggle->setCheckable(true);
    m_toggle->setAutoRaise(true);
    setButtonIcon(m_toggle, Icon::expandMore, ThemeColor::secondaryText, 22);
    header->addWidget(m_toggle, 0, Qt::AlignVCenter);
    column->addLayout(header);

    m_details = new QWidget(this);
    auto* details = new QVBoxLayout(m_details);
    details->setContentsMargins(36, 0, 0, 0);
    details->setSpacing(6);
    if (!row.classified) {
        if (!row.errorText.isEmpty()) {
            ScreenLabel* error = makeLabel(row.errorText, TextStyle::secondary, m_details);
            colorText(error, bsodColor::slate);
            details->addWidget(error);
        }
    } else {
        ScreenLabel* explanation = makeLabel(row.explanation, TextStyle::body, m_details);
        explanation->setTextInteractionFlags(Qt::TextSelectableByMouse);
        details->addWidget(explanation);
        ScreenLabel* component = makeLabel(row.likelyComponent, TextStyle::body, m_details);
        colorText(component, bsodColor::teal);
        details->addWidget(component);
        if (!row.driverLine.isEmpty()) {
            ScreenLabel* driver = makeLabel(row.driverLine, TextStyle::body, m_details);
            colorText(driver, row.driverFound ? bsodColor::red : bsodColor::slate, row.driverFound);
            details->addWidget(driver);
        }
        if (!row.parameters.isEmpty()) {
            details->addWidget(monospace(row.parameters, m_details));
        }
    }
    details->addWidget(monospace(row.fileLine, m_details));
    column->addWidget(m_details);

    connect(m_toggle, &QToolButton::toggled, this, [this](bool on) {
        m_details->setVisible(on);
        setButtonIcon(m_toggle, on ? Icon::expandLess : Icon::expandMore, ThemeColor::secondaryText, 22);
        emit expandedChanged(on);
    });
    m_details->setVisible(false);
    setExpanded(expanded);
}

bool DumpRow::isExpanded() const
{
    return m_toggle->isChecked();
}

void DumpRow::setExpanded(bool expanded)
{
    m_toggle->setChecked(expanded);
}

BsodAnalyzerPage::BsodAnalyzerPage(AppContainer& container, QWidget* parent)
    : ProgramsPageFrame(&AppLocalizations::bsodTitle, HelpTopic::bsod, [&container] { container.read(crashAnalysisHolder).reanalyze(); },
          20, parent, &AppLocalizations::bsodReanalyze)
    , m_holder(container.read(crashAnalysisHolder))
{
    connect(&m_holder, &Holder::changed, this, [this] { rebuild(); });
    rebuild();
}

QPushButton* BsodAnalyzerPage::routeButton(const QString& label, Icon icon, const QString& route)
{
    QPushButton* button = makeRouteButton(label, icon, route);
    button->setProperty("route", route);
    m_routeButtons << button;
    return button;
}

void BsodAnalyzerPage::rebuild()
{
    m_cards.clear();
    m_dumpRows.clear();
    m_routeButtons.clear();
    m_restartAsAdmin = nullptr;
    const AppLocalizations& l = localizationOf(this);
    const auto& state = m_holder.state();
    if (state.isLoading()) {
        showLoading(l.bsodAnalyzing());
        return;
    }
    if (state.hasError()) {
        // Re-analyze in the top bar serves as the retry.
        showFailure(state.error());
        return;
    }
    const CrashAnalysis& analysis = state.value();
    const BsodPageView view = bsodPageView(analysis, l);
    m_cards << summaryCard(view.summary);
    if (view.suspects) {
        m_cards << suspectsCard(*view.suspects);
    }
    if (view.diskErrors) {
        m_cards << diskErrorsCard(*view.diskErrors);
    }
    if (view.dumpCreationNotice) {
        m_cards << new NoticeCard(bsodColor::amber, Icon::warning, QString(), l.bsodDumpsDisabled());
    }
    if (view.dumps) {
        m_cards << dumpsCard(*view.dumps, analysis);
    }
    m_cards << timelineCard(view.timeline);
    showContent(m_cards, 16);
}

QWidget* BsodAnalyzerPage::summaryCard(const BsodSummary& summary)
{
    QVBoxLayout* column = nullptr;
    QFrame* card = makeCard(&column);
    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(coloredIcon(verdictIcon(summary.verdict), summary.color, card, 32), 0, Qt::AlignVCenter);
    ScreenLabel* verdict = makeLabel(summary.text, TextStyle::heading, card);
    colorText(verdict, summary.color);
    header->addWidget(verdict, 1);
    header->addWidget(new StatusChip(summary.crashBadge, summary.color, card), 0, Qt::AlignVCenter);
    column->addLayout(header);
    const Icon tileIcons[] = { Icon::folder, Icon::bugReport, Icon::powerSettingsNew, Icon::hardware };
    auto* grid = new CardGrid({}, card, 220);
    for (std::size_t i = 0; i < summary.tiles.size(); ++i) {
        const BsodTile& tile = summary.tiles[i];
        grid->addTile(new ValueTile(tile.label, tile.value, tileIcons[std::min<std::size_t>(i, 3)], tile.caption, tile.highlight, true));
    }
    column->addWidget(grid);
    return card;
}

QWidget* BsodAnalyzerPage::suspectsCard(const BsodSuspects& suspects)
{
    const AppLocalizations& l = localizationOf(this);
    QVBoxLayout* column = nullptr;
    QFrame* card = makeCard(&column);
    column->addWidget(makeLabel(l.bsodSuspectsTitle(), TextStyle::heading, card));
    column->addWidget(makeLabel(l.bsodSuspectsBasis(), TextStyle::secondary, card));
    for (const BsodSuspectRow& suspect : suspects.rows) {
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        row->addWidget(coloredIcon(suspect.top ? Icon::reportProblem : suspectIcon(suspect.suspect), suspect.color, card), 0, Qt::AlignVCenter);
        ScreenLabel* label = makeLabel(suspect.label, suspect.top ? TextStyle::title : TextStyle::body, card);
        if (suspect.top) {
            colorText(label, suspect.color);
        }
        row->addWidget(label, 1);
        row->addWidget(new StatusChip(suspect.badge, suspect.color, card), 0, Qt::AlignVCenter);
        if (suspect.route) {
            row->addWidget(routeButton(l.bsodCheck(), Icon::search, *suspect.route), 0, Qt::AlignVCenter);
        }
        column->addLayout(row);
    }
    if (!suspects.drivers.empty()) {
        column->addSpacing(6);
        column->addWidget(makeLabel(l.bsodDriversHeading(), TextStyle::strong, card));
        for (const BsodDriverRow& driver : suspects.drivers) {
            auto* row = new QHBoxLayout;
            row->setSpacing(12);
            row->addWidget(coloredIcon(Icon::developerBoard, bsodColor::red, card, 20), 0, Qt::AlignVCenter);
            ScreenLabel* name = makeLabel(driver.name, TextStyle::body, card);
            name->setStyleSheet(QStringLiteral("font-family: monospace;"));
            row->addWidget(name, 1);
            row->addWidget(new StatusChip(driver.badge, driver.badgeColor, card), 0, Qt::AlignVCenter);
            column->addLayout(row);
        }
    }
    return card;
}

QWidget* BsodAnalyzerPage::diskErrorsCard(const BsodDiskErrors& disks)
{
    const AppLocalizations& l = localizationOf(this);
    QVBoxLayout* column = nullptr;
    QFrame* card = makeCard(&column);
    column->addWidget(makeLabel(l.bsodDiskErrorsTitle(), TextStyle::heading, card));
    if (disks.statusLine) {
        ScreenLabel* status = makeLabel(*disks.statusLine, TextStyle::body, card);
        colorText(status, disks.statusColor);
        column->addWidget(status);
    }
    for (const BsodDiskBlock& block : disks.blocks) {
        column->addWidget(new DiskErrorBlock(block, card));
    }
    if (disks.checkDiskHealth) {
        column->addWidget(routeButton(l.bsodCheckDiskHealth(), Icon::storage, QStringLiteral("/details/storage")), 0, Qt::AlignLeading);
    }
    if (!disks.others.empty()) {
        column->addSpacing(8);
        for (const BsodOtherDisk& other : disks.others) {
            auto* badge = new StatusChip(other.badge, bsodColor::slate);
            column->addWidget(new ListCard({ other.placement == DiskPlacement::external ? Icon::usb : Icon::storage, bsodColor::slate,
                other.label, other.note, 0, badge, false }));
        }
    }
    return card;
}

QWidget* BsodAnalyzerPage::dumpsCard(const BsodDumps& dumps, const CrashAnalysis& analysis)
{
    const AppLocalizations& l = localizationOf(this);
    QVBoxLayout* column = nullptr;
    QFrame* card = makeCard(&column);
    column->addWidget(makeLabel(dumps.title, TextStyle::heading, card));
    if (dumps.folderProtected) {
        m_restartAsAdmin = new RestartAsAdminButton;
        column->addWidget(new NoticeCard(bsodColor::amber, Icon::lock, QString(), l.bsodDumpFolderProtected(), m_restartAsAdmin, card));
    }
    for (std::size_t i = 0; i < dumps.rows.size(); ++i) {
        const QString path = analysis.dumps[i].path;
        auto* row = new DumpRow(dumps.rows[i], m_expanded.contains(path), card);
        connect(row, &DumpRow::expandedChanged, this, [this, path](bool on) {
            if (on) {
                m_expanded.insert(path);
            } else {
                m_expanded.remove(path);
            }
        });
        m_dumpRows << row;
        column->addWidget(row);
    }
    if (dumps.noDumpsLine) {
        ScreenLabel* none = makeLabel(l.bsodNoDumps(), TextStyle::body, card);
        colorText(none, bsodColor::slate);
        column->addWidget(none);
    }
    return card;
}

QWidget* BsodAnalyzerPage::timelineCard(const BsodTimeline& timeline)
{
    const AppLocalizations& l = localizationOf(this);
    QVBoxLayout* column = nullptr;
    QFrame* card = makeCard(&column);
    column->addWidget(makeLabel(l.bsodTimelineTitle(), TextStyle::heading, card));
    if (timeline.logUnreadNote) {
        ScreenLabel* note = makeLabel(l.bsodTimelineLogUnread(), TextStyle::body, card);
        colorText(note, bsodColor::slate);
        column->addWidget(note);
    }
    for (const BsodTimelineRow& row : timeline.rows) {
        column->addWidget(new ListCard({ timelineIcon(row.kind), row.color, row.title, row.subtitle, 1, nullptr, false }));
    }
    if (timeline.emptyLine) {
        ScreenLabel* empty = makeLabel(l.bsodTimelineEmpty(), TextStyle::body, card);
        colorText(empty, bsodColor::green);
        column->addWidget(empty);
    }
    return card;
}

} // namespace brenvik

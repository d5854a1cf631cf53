#include "scan/ui/quick_scan_page.h"

#include "base/app_router.h"
#include "base/app_theme.h"
#include "scan/quick_scan_notifier.h"
#include "scan/scan_log.h"
#include "scan/scan_warning.h"
#include "scan/ui/detail_parts.h"
#include "scan/ui/detail_tiles.h"
#include "system/failure.h"
#include "ui_kit/ui/app_bar.h"
#include "ui_kit/ui/help_sheet.h"
#include "ui_kit/ui/loading_view.h"
#include "ui_kit/ui/message_banner.h"
#include "ui_kit/ui/notice_card.h"
#include "ui_kit/ui/page_column.h"
#include "ui_kit/ui/pull_to_refresh.h"
#include "ui_kit/ui/screen_text.h"
#include "ui_kit/ui/transient_message.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace brenvik {

namespace {

constexpr int kCardSpacing = 14;

} // namespace

DashboardGridLayout::DashboardGridLayout(QWidget* parent) : CardGridLayout(200, kCardSpacing, parent)
{
    // A card with fewer rows than its neighbour keeps its own height instead
    // of a large empty area.
    setStretchRows(false);
}

int DashboardGridLayout::columnsFor(int width) const
{
    return count() == 0 ? 0 : dashboardColumns(width);
}

QSize DashboardGridLayout::sizeHint() const
{
    constexpr int width = 1000;
    return {width, heightForWidth(width)};
}

SummaryCardView::SummaryCardView(const SummaryCard& card, QWidget* parent) : QFrame(parent), m_card(card)
{
    setSurface(this, Surface::outlined);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(card.title + QStringLiteral(" — ") + card.status);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 16);
    column->setSpacing(10);
    QWidget* header = makeCardHeader(iconFor(card.icon), card.title, card.status, cardHealthColor(card.health));
    auto* chevron = new IconView(Icon::chevronRight, 22, header);
    chevron->setColor(ThemeColor::secondaryText);
    chevron->setMirrorInRightToLeft(true);
    header->layout()->addWidget(chevron);
    column->addWidget(header);
    // One row a line: names of disks and processors are long and must not be cut.
    for (QWidget* row : makeValueTiles(card.rows)) {
        column->addWidget(row);
    }
    column->addStretch();
}

void SummaryCardView::open()
{
    routerOf(this).push(m_card.route);
}

void SummaryCardView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        open();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void SummaryCardView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        open();
        return;
    }
    QFrame::keyPressEvent(event);
}

ScanNotesBox::ScanNotesBox(const QStringList& notes, QWidget* parent) : QFrame(parent)
{
    const QColor amber = health::warning;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(8);
    for (const QString& note : notes) {
        auto* line = new QHBoxLayout;
        line->setSpacing(8);
        auto* icon = new IconView(Icon::warning, 18, this);
        icon->setColor(amber);
        line->addWidget(icon, 0, Qt::AlignTop);
        line->addWidget(makeLabel(note, TextStyle::body, this), 1);
        column->addLayout(line);
    }
}

void ScanNotesBox::paintEvent(QPaintEvent* event)
{
    paintTintedBox(this, health::warning, 0.10, 0.40, 10);
    QFrame::paintEvent(event);
}

QuickScanPage::QuickScanPage(AppContainer& container, QWidget* parent)
    : QWidget(parent), m_holder(container.read(quickScanHolder)), m_container(container)
{
    setAttribute(Qt::WA_StyledBackground);
    setSurface(this, Surface::page);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_appBar = new AppBar(&AppLocalizations::dashboardTitle, this);
    m_parts = makeIconButton(Icon::changeCircle, &AppLocalizations::dashboardPartsTooltip, m_appBar);
    connect(m_parts, &QToolButton::clicked, this, [this] { routerOf(this).push(QStringLiteral("/details/parts")); });
    m_appBar->addAction(m_parts);
    m_print = makeIconButton(Icon::print, &AppLocalizations::dashboardPrintTooltip, m_appBar);
    connect(m_print, &QToolButton::clicked, this, [this] { printReport(); });
    m_appBar->addAction(m_print);
    m_rescan = makeIconButton(Icon::refresh, &AppLocalizations::dashboardRescanTooltip, m_appBar);
    connect(m_rescan, &QToolButton::clicked, this, [this] { rescan(); });
    m_appBar->addAction(m_rescan);
    m_appBar->addAction(new ScreenHelpButton(HelpTopic::quickScan));
    column->addWidget(m_appBar);

    auto* bodyHost = new QWidget(this);
    m_stack = new QStackedLayout(bodyHost);
    m_loading = new LoadingView(QString(), bodyHost);
    m_error = new QWidget(bodyHost);
    new QVBoxLayout(m_error);
    m_data = new PageColumn(bodyHost);
    connect(new PullToRefresh(m_data), &PullToRefresh::refreshRequested, this, [this] { rescan(); });
    m_stack->addWidget(m_loading);
    m_stack->addWidget(m_error);
    m_stack->addWidget(m_data);
    column->addWidget(bodyHost, 1);

    connect(&m_holder, &Holder::changed, this, [this] { rebuild(); });
    rebuild();
    // Scans once the page exists, unless a snapshot is already held.
    QTimer::singleShot(0, this, [this] {
        const auto* held = m_holder.state().valueOrNull();
        if (held == nullptr || !held->has_value()) {
            m_holder.ensureScanned();
        }
    });
}

void QuickScanPage::rescan()
{
    m_holder.ensureScanned();
}

QCoro::Task<void> QuickScanPage::printReport()
{
    const auto* held = m_holder.state().valueOrNull();
    if (held == nullptr || !held->has_value()) {
        co_return;
    }
    const ReportPrinter print = m_container.read(reportPrinterHolder).value();
    if (!print) {
        co_return;
    }
    const DeviceSnapshot snapshot = **held;
    QPointer<QuickScanPage> self(this);
    try {
        co_await print(this, snapshot);
    } catch (const std::exception& error) {
        // A report that was not printed or saved must not pass for one that was.
        qCWarning(lcScan) << "the inspection report was not printed:" << error.what();
        if (self) {
            showTransientMessage(this, localizationOf(this).dashboardPrintFailed());
        }
    }
}

void QuickScanPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        rebuild();
    }
}

void QuickScanPage::rebuild()
{
    const auto& state = m_holder.state();
    const auto* held = state.valueOrNull();
    const bool hasSnapshot = held != nullptr && held->has_value();
    m_parts->setEnabled(hasSnapshot);
    m_print->setEnabled(hasSnapshot);
    m_rescan->setEnabled(!state.isLoading());

    if (state.hasError()) {
        m_body = Body::error;
        QLayout* layout = m_error->layout();
        while (QLayoutItem* item = layout->takeAt(0)) {
            item->widget()->deleteLater();
            delete item;
        }
        const Failure failure = classifyProbeError(state.error(), QStringLiteral("quick_scan"));
        layout->addWidget(new MessageBanner(failure, [this] { rescan(); }, false, m_error));
        m_stack->setCurrentWidget(m_error);
    } else if (!hasSnapshot) {
        m_body = Body::loading;
        m_loading->setMessage(localizationOf(this).dashboardScanning());
        m_stack->setCurrentWidget(m_loading);
    } else {
        m_body = Body::data;
        showData(**held);
        m_stack->setCurrentWidget(m_data);
    }
}

void QuickScanPage::showData(const DeviceSnapshot& snapshot)
{
    const AppLocalizations& l = localizationOf(this);
    m_data->clear();
    m_cards.clear();
    QVBoxLayout* column = m_data->column();
    column->addWidget(makeLabel(dashboardHeader(l, snapshot), TextStyle::title));
    if (const PartsBannerFactory& banner = m_container.read(partsBannerHolder).value()) {
        column->addWidget(banner(m_container, snapshot));
    }

    if (!snapshot.warnings.empty()) {
        QStringList notes;
        for (const ScanWarning& warning : snapshot.warnings) {
            notes << scanWarningText(l, warning);
        }
        column->addWidget(new ScanNotesBox(notes));
    }

    column->addSpacing(8);
    auto* grid = new QWidget;
    auto* layout = new DashboardGridLayout(grid);
    for (const SummaryCard& card : summaryCards(l, snapshot)) {
        m_cards << new SummaryCardView(card);
        layout->addWidget(m_cards.back());
    }
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    grid->setSizePolicy(policy);
    column->addWidget(grid);
}

} // namespace brenvik

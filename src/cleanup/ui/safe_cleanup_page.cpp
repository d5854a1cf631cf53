#include "cleanup/ui/safe_cleanup_page.h"

#include "base/app_localizations.h"
#include "base/app_router.h"
#include "base/app_theme.h"
#include "base/formatters.h"
#include "cleanup/cleaner_notifier.h"
#include "cleanup/cleaner_texts.h"
#include "cleanup/ui/clean_now_flow.h"
#include "cleanup/ui/cleanup_result_view.h"
#include "cleanup/ui/cleanup_tool_cards.h"
#include "cleanup/ui/item_selection_dialog.h"
#include "ui_kit/ui/app_bar.h"
#include "ui_kit/ui/check_box.h"
#include "ui_kit/ui/help_sheet.h"
#include "ui_kit/ui/icons.h"
#include "ui_kit/ui/labelled_progress_bar.h"
#include "ui_kit/ui/notice_card.h"
#include "ui_kit/ui/page_column.h"
#include "ui_kit/ui/progress_spinner.h"
#include "ui_kit/ui/restart_as_admin_button.h"
#include "ui_kit/ui/screen_text.h"
#include "ui_kit/ui/status_chip.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace brenvik {

namespace {

const QColor kCategorySlate { 0x64, 0x74, 0x8B };

Icon categoryIcon(CleanCategoryIcon icon)
{
    switch (icon) {
    case CleanCategoryIcon::temporaryFiles:
        return Icon::cleaningServices;
    case CleanCategoryIcon::browser:
        return Icon::publicIcon;
    case CleanCategoryIcon::thumbnails:
        return Icon::gridView;
    case CleanCategoryIcon::crashDump:
        return Icon::bugReport;
    case CleanCategoryIcon::logs:
        return Icon::factCheck;
    case CleanCategoryIcon::deliveryOptimization:
        return Icon::swapHoriz;
    case CleanCategoryIcon::updates:
        return Icon::systemUpdate;
    case CleanCategoryIcon::prefetch:
        return Icon::speed;
    case CleanCategoryIcon::downloads:
        break;
    }
    return Icon::download;
}

QColor riskColor(CleanRisk risk)
{
    switch (risk) {
    case CleanRisk::safe:
        return health::good;
    case CleanRisk::caution:
        return health::warning;
    case CleanRisk::dangerous:
        break;
    }
    return kCategorySlate;
}

bool busy(CleanerPhase phase)
{
    return phase == CleanerPhase::scanning || phase == CleanerPhase::executing;
}

// The kit's chips, notices and labelled boxes take their text only when made,
// so on a language change a new one takes the old one's place. The old one
// goes later: the language change may still be on its way to it.
void dropLater(QWidget* old)
{
    old->hide();
    old->deleteLater();
}

template <typename W> W* replaceWidget(QWidget* old, W* fresh)
{
    delete old->parentWidget()->layout()->replaceWidget(old, fresh);
    dropLater(old);
    return fresh;
}

QString useQuarantineText(const AppLocalizations& l)
{
    return l.cleanerUseQuarantine() + QLatin1Char('\n') + l.cleanerUseQuarantineNote();
}

StatusChip* makeRiskChip(CleanRisk risk, QWidget* tile)
{
    return new StatusChip(riskLabel(risk, localizationOf(tile)), riskColor(risk), tile);
}

NoticeCard* makeStandardRightsNotice(QWidget* parent)
{
    return new NoticeCard(health::warning, Icon::adminPanelSettings, QString(), localizationOf(parent).cleanerStandardRights(),
        new RestartAsAdminButton(parent), parent);
}

} // namespace

CategoryTile::CategoryTile(CleanCategoryId id, QWidget* parent)
    : QFrame(parent)
    , m_id(id)
{
    const AppLocalizations& l = localizationOf(parent);
    const CleanCategoryInfo& info = cleanCategoryInfo(id);
    setAttribute(Qt::WA_StyledBackground);
    setSurface(this, Surface::outlined);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 16, 10);
    row->setSpacing(12);
    if (info.cleanable) {
        m_box = new QCheckBox(this);
        connect(m_box, &QCheckBox::clicked, this, &CategoryTile::toggled);
        row->addWidget(m_box);
    } else {
        auto* sign = new IconView(categoryIcon(info.icon), 24, this);
        sign->setColor(kCategorySlate);
        row->addWidget(sign);
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    m_title = makeLabel(categoryName(id, l), TextStyle::strong, this);
    m_title->setWordWrap(false);
    titleRow->addWidget(m_title);
    m_chip = makeRiskChip(info.risk, this);
    titleRow->addWidget(m_chip);
    titleRow->addStretch(1);
    texts->addLayout(titleRow);
    m_subtitle = makeLabel(QString(), TextStyle::secondary, this);
    m_subtitle->setWordWrap(true);
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);

    m_trailing = new QStackedWidget(this);
    m_spinner = new ProgressSpinner(20, 3, m_trailing);
    auto* spinnerHost = new QWidget(m_trailing);
    auto* spinnerRow = new QHBoxLayout(spinnerHost);
    spinnerRow->setContentsMargins(0, 0, 0, 0);
    spinnerRow->addStretch(1);
    spinnerRow->addWidget(m_spinner);
    m_dash = makeLabel(QStringLiteral("—"), TextStyle::secondary, m_trailing);
    m_dash->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    auto* sizes = new QWidget(m_trailing);
    auto* sizeColumn = new QVBoxLayout(sizes);
    sizeColumn->setContentsMargins(0, 0, 0, 0);
    sizeColumn->setSpacing(2);
    m_size = makeLabel(QString(), TextStyle::strong, sizes);
    m_size->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    m_count = makeLabel(QString(), TextStyle::secondary, sizes);
    m_count->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    sizeColumn->addWidget(m_size);
    sizeColumn->addWidget(m_count);
    m_reasonRow = new QWidget(m_trailing);
    auto* reasonRow = new QHBoxLayout(m_reasonRow);
    reasonRow->setContentsMargins(0, 0, 0, 0);
    reasonRow->setSpacing(6);
    auto* infoSign = new IconView(Icon::info, 18, m_reasonRow);
    infoSign->setColor(kCategorySlate);
    reasonRow->addWidget(infoSign);
    m_reason = makeLabel(QString(), TextStyle::secondary, m_reasonRow);
    m_reason->setWordWrap(true);
    m_reason->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    m_reason->setFixedWidth(180);
    reasonRow->addWidget(m_reason);
    m_trailing->addWidget(spinnerHost);
    m_trailing->addWidget(m_dash);
    m_trailing->addWidget(sizes);
    m_trailing->addWidget(m_reasonRow);
    m_trailing->setFixedWidth(220);
    row->addWidget(m_trailing);
}

void CategoryTile::show(const CleanerState& state)
{
    const AppLocalizations& l = localizationOf(this);
    const CategoryScanResult* result = state.resultFor(m_id);
    const bool scanning = state.phase == CleanerPhase::scanning;
    if (m_box != nullptr) {
        const bool selectable = state.isSelectable(m_id);
        m_box->setChecked(state.selected.contains(m_id) && selectable);
        m_box->setEnabled(!busy(state.phase) && selectable);
    }
    m_subtitle->setText(categorySubtitle(m_id, state.excludedCount(m_id), l));
    if (scanning) {
        m_trailing->setCurrentIndex(0);
    } else if (result == nullptr) {
        m_trailing->setCurrentIndex(1);
    } else if (!result->unavailableReason) {
        m_size->setText(formatByteSize(result->totalBytes()));
        m_count->setText(l.itemCountMessage(result->itemCount()));
        m_trailing->setCurrentIndex(2);
    } else {
        m_reason->setText(unavailableReasonText(*result, l));
        m_trailing->setCurrentIndex(3);
    }
    m_canOpen = !scanning && result != nullptr && !result->unavailableReason && result->itemCount() > 0;
    setCursor(m_canOpen ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

QString CategoryTile::trailingText() const
{
    switch (m_trailing->currentIndex()) {
    case 1:
        return m_dash->screenText();
    case 2:
        return m_size->screenText() + QLatin1Char('\n') + m_count->screenText();
    case 3:
        return m_reason->screenText();
    default:
        return {};
    }
}

void CategoryTile::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
}

void CategoryTile::retranslate()
{
    m_title->setText(categoryName(m_id, localizationOf(this)));
    m_chip = replaceWidget(m_chip, makeRiskChip(cleanCategoryInfo(m_id).risk, this));
}

void CategoryTile::mouseReleaseEvent(QMouseEvent* event)
{
    QFrame::mouseReleaseEvent(event);
    if (m_canOpen && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit opened();
    }
}

SafeCleanupPage::SafeCleanupPage(AppContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_cleaner(container.read(cleanerHolder))
    , m_appBar(new AppBar(&AppLocalizations::cleanerTitle, this))
{
    const AppLocalizations& l = localizationOf(parent);
    setAttribute(Qt::WA_StyledBackground);
    setSurface(this, Surface::page);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    QToolButton* quarantine = makeIconButton(Icon::restartAlt, &AppLocalizations::quarantineTitle, m_appBar);
    connect(quarantine, &QToolButton::clicked, this, [this] { routerOf(this).push(QStringLiteral("/details/quarantine")); });
    m_appBar->addAction(quarantine);
    m_rescan = makeIconButton(Icon::refresh, &AppLocalizations::cleanerRescan, m_appBar);
    connect(m_rescan, &QToolButton::clicked, this, [this] { m_cleaner.scan(); });
    m_appBar->addAction(m_rescan);
    m_appBar->addAction(new ScreenHelpButton(HelpTopic::cleaner));
    column->addWidget(m_appBar);

    auto* bodyHost = new QWidget(this);
    m_stack = new QStackedLayout(bodyHost);
    m_list = new PageColumn(bodyHost, 1100, 20);
    QVBoxLayout* list = m_list->column();
    list->setSpacing(10);

    m_errorBanner = new QFrame(m_list->content());
    auto* errorRow = new QHBoxLayout(m_errorBanner);
    auto* errorSign = new IconView(Icon::error, 22, m_errorBanner);
    errorSign->setColor(health::critical);
    errorRow->addWidget(errorSign);
    m_errorText = makeLabel(QString(), TextStyle::body, m_errorBanner);
    m_errorText->setWordWrap(true);
    errorRow->addWidget(m_errorText, 1);
    m_errorBanner->setStyleSheet(QStringLiteral("QFrame { border: 1px solid %1; border-radius: 8px; }").arg(health::critical.name()));
    list->addWidget(m_errorBanner);

    m_notice = makeStandardRightsNotice(m_list->content());
    list->addWidget(m_notice);
    list->addWidget(new CleanupToolCards(container, m_list->content()));
    list->addSpacing(6);
    m_categoriesHeading = makeLabel(l.cleanerCategoriesHeading(), TextStyle::heading, m_list->content());
    list->addWidget(m_categoriesHeading);
    for (const CleanCategoryInfo& info : cleanCategoryTable()) {
        auto* tile = new CategoryTile(info.id, m_list->content());
        connect(tile, &CategoryTile::toggled, this, [this, id = info.id] { m_cleaner.toggleCategory(id); });
        connect(tile, &CategoryTile::opened, this, [this, id = info.id] { openItems(id); });
        m_tiles[info.id] = tile;
        list->addWidget(tile);
    }
    // Room at the end, so that the bottom bar never covers the last tile.
    list->addSpacing(90);
    list->addStretch(1);

    auto* resultPage = new PageColumn(bodyHost, 720, 24);
    m_resultHost = resultPage;
    m_resultColumn = resultPage->column();
    m_stack->addWidget(m_list);
    m_stack->addWidget(m_resultHost);
    column->addWidget(bodyHost, 1);

    m_bottomBar = new QFrame(this);
    m_bottomBar->setAttribute(Qt::WA_StyledBackground);
    setSurface(m_bottomBar, Surface::card);
    auto* bar = new QVBoxLayout(m_bottomBar);
    bar->setContentsMargins(20, 12, 20, 12);
    bar->setSpacing(8);
    m_options = new QWidget(m_bottomBar);
    auto* options = new QHBoxLayout(m_options);
    options->setContentsMargins(0, 0, 0, 0);
    options->setSpacing(24);
    m_useQuarantine = makeOption(useQuarantineText(l), &CleanerNotifier::setUseQuarantine);
    m_restorePoint = makeOption(l.cleanerRestorePointFirst(), &CleanerNotifier::setRestorePointFirst);
    options->addWidget(m_useQuarantine, 1);
    options->addWidget(m_restorePoint, 1);
    bar->addWidget(m_options);
    m_progress = new QWidget(m_bottomBar);
    auto* progress = new QVBoxLayout(m_progress);
    progress->setContentsMargins(0, 0, 0, 0);
    m_progressBar = new LabelledProgressBar(0.0, QString(), m_progress);
    m_progressLabel = makeLabel(QString(), TextStyle::secondary, m_progress);
    progress->addWidget(m_progressBar);
    progress->addWidget(m_progressLabel);
    bar->addWidget(m_progress);
    auto* actions = new QHBoxLayout;
    m_selected = makeLabel(QString(), TextStyle::strong, m_bottomBar);
    actions->addWidget(m_selected, 1);
    m_stop = new QPushButton(l.cleanerStop(), m_bottomBar);
    m_stop->setProperty("buttonStyle", QStringLiteral("text"));
    connect(m_stop, &QPushButton::clicked, this, [this] { m_cleaner.stop(); });
    m_cleanNow = new QPushButton(l.cleanerCleanNow(), m_bottomBar);
    m_cleanNow->setProperty("buttonStyle", QStringLiteral("filled"));
    connect(m_cleanNow, &QPushButton::clicked, this, [this] { cleanNow(); });
    actions->addWidget(m_stop);
    actions->addWidget(m_cleanNow);
    bar->addLayout(actions);
    column->addWidget(m_bottomBar);

    connect(&m_cleaner, &Holder::changed, this, [this] { refresh(); });
    refresh();
    // The first visit after the program started scans by itself, once the page is up.
    QTimer::singleShot(0, this, [this] {
        const CleanerState& state = m_cleaner.state();
        if (!state.result.scannedAt && !busy(state.phase)) {
            m_cleaner.scan();
        }
    });
}

LabelledCheckBox* SafeCleanupPage::makeOption(const QString& text, void (CleanerNotifier::*set)(std::optional<bool>))
{
    auto* option = new LabelledCheckBox(text, m_options);
    connect(option, &LabelledCheckBox::toggled, this, [this, set](bool on) { (m_cleaner.*set)(on); });
    return option;
}

void SafeCleanupPage::retranslate()
{
    const AppLocalizations& l = localizationOf(this);
    m_notice = replaceWidget(m_notice, makeStandardRightsNotice(m_list->content()));
    m_categoriesHeading->setText(l.cleanerCategoriesHeading());
    m_useQuarantine = replaceWidget(m_useQuarantine, makeOption(useQuarantineText(l), &CleanerNotifier::setUseQuarantine));
    m_restorePoint = replaceWidget(m_restorePoint, makeOption(l.cleanerRestorePointFirst(), &CleanerNotifier::setRestorePointFirst));
    m_stop->setText(l.cleanerStop());
    m_cleanNow->setText(l.cleanerCleanNow());
    if (m_result != nullptr) {
        // The result view is made in one language; refresh makes it anew.
        dropLater(m_result);
        m_result = nullptr;
    }
    // Everything is shown again, even mid-run, when only the progress would move.
    m_shownPhase = CleanerPhase::idle;
}

void SafeCleanupPage::refresh()
{
    const CleanerState& state = m_cleaner.state();
    const AppLocalizations& l = localizationOf(this);
    const bool working = busy(state.phase);
    m_rescan->setEnabled(!working);

    const bool showResult = state.phase == CleanerPhase::done && state.outcome;
    if (showResult) {
        if (m_result == nullptr) {
            m_result = new CleanupResultView(m_container, state, static_cast<PageColumn*>(m_resultHost)->content());
            m_resultColumn->addWidget(m_result);
        }
        m_stack->setCurrentWidget(m_resultHost);
        m_bottomBar->hide();
        m_shownPhase = state.phase;
        return;
    }
    if (m_result != nullptr) {
        m_result->deleteLater();
        m_result = nullptr;
    }
    m_stack->setCurrentWidget(m_list);
    m_bottomBar->show();
    if (state.phase == CleanerPhase::executing && m_shownPhase == CleanerPhase::executing) {
        // Only the progress moves during a run; the tiles and the selection stay as they were.
        m_progressBar->setProgress(progressFraction(state.progressDone, state.progressTotal));
        m_progressLabel->setText(progressLine(false, state.progressDone, state.progressTotal, l));
        return;
    }
    m_shownPhase = state.phase;

    m_errorBanner->setVisible(state.phase == CleanerPhase::error && state.errorText);
    m_errorText->setText(state.errorText.value_or(QString()));
    m_notice->setVisible(!state.elevated);
    for (const auto& [id, tile] : m_tiles) {
        tile->show(state);
    }

    m_options->setVisible(!working);
    m_progress->setVisible(working);
    const QSignalBlocker quarantineBlock(m_useQuarantine);
    const QSignalBlocker restoreBlock(m_restorePoint);
    m_useQuarantine->setChecked(state.useQuarantine);
    m_restorePoint->setChecked(state.restorePointFirst);
    m_useQuarantine->setEnabled(!working);
    m_restorePoint->setEnabled(!working);
    if (working) {
        m_progressBar->setProgress(progressFraction(state.progressDone, state.progressTotal));
        m_progressLabel->setText(progressLine(state.phase == CleanerPhase::scanning, state.progressDone, state.progressTotal, l));
    }
    const std::vector<CleanItem> items = state.selectedItems();
    std::int64_t bytes = 0;
    for (const CleanItem& item : items) {
        bytes += item.sizeBytes;
    }
    m_selected->setText(selectedSummary(bytes, static_cast<int>(items.size()), l));
    m_stop->setVisible(working);
    m_cleanNow->setVisible(!working);
    m_cleanNow->setEnabled(!working && !items.empty());
}

void SafeCleanupPage::openItems(CleanCategoryId id)
{
    const CleanerState& state = m_cleaner.state();
    const CategoryScanResult* result = state.resultFor(id);
    if (result == nullptr || result->unavailableReason || result->items.empty() || state.phase == CleanerPhase::scanning) {
        return;
    }
    const auto excluded = state.exclusions.find(id);
    auto* dialog = new ItemSelectionDialog(id, result->items, excluded == state.exclusions.end() ? QSet<QString>() : excluded->second, window());
    connect(dialog, &ItemSelectionDialog::saved, this, [this, id](const QSet<QString>& paths) { m_cleaner.setExclusions(id, paths); });
    connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    dialog->open();
}

void SafeCleanupPage::cleanNow()
{
    runCleanNowFlow(this, m_cleaner);
}

void SafeCleanupPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        refresh();
    }
}

} // namespace brenvik

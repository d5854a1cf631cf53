#include "programs/ui/uninstall_apps_page.h"

#include "base/app_localizations.h"
#include "base/app_router.h"
#include "base/app_theme.h"
#include "base/formatters.h"
#include "programs/installed_programs_notifier.h"
#include "programs/program_icons.h"
#include "programs/ui/isolated_text.h"
#include "programs/ui/program_icon.h"
#include "programs/ui/uninstaller_parts.h"
#include "programs/ui/uninstall_flow.h"
#include "system/elevation.h"
#include "ui_kit/help_topic.h"
#include "ui_kit/ui/app_bar.h"
#include "ui_kit/ui/help_sheet.h"
#include "ui_kit/ui/icons.h"
#include "ui_kit/ui/loading_view.h"
#include "ui_kit/ui/notice_card.h"
#include "ui_kit/ui/restart_as_admin_button.h"
#include "ui_kit/ui/screen_text.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace brenvik {

namespace {

constexpr int kPadding = 12;
constexpr int kProgramRowIconSize = 32;
constexpr int kGap = 12;
constexpr int kBadgeHeight = 22;
constexpr int kTrailingIcon = 24;
constexpr int kButtonHeight = 34;
constexpr int kTitleLines = 2;
constexpr int kSubtitleLines = 4;

QFont titleFont()
{
    return faceFont(textFaceOf(TextStyle::strong), QApplication::font());
}

QFont subtitleFont()
{
    return faceFont(textFaceOf(TextStyle::secondary), QApplication::font());
}

QFont badgeFont()
{
    return faceFont(kChipFace, QApplication::font());
}

QFont buttonFont()
{
    return faceFont(kButtonFace, QApplication::font());
}

// The height of `text` wrapped into `width`, at most `maxLines` lines.
int wrappedHeight(const QFont& font, const QString& text, int width, int maxLines)
{
    const QFontMetrics metrics(font);
    const int full = metrics.boundingRect(QRect(0, 0, std::max(width, 1), 100000), Qt::TextWordWrap, text).height();
    return std::min(full, metrics.lineSpacing() * maxLines);
}

int badgeWidth(const QString& label)
{
    return QFontMetrics(badgeFont()).horizontalAdvance(label) + 20;
}

QString installDateText(const QDate& date)
{
    return QStringLiteral("%1/%2/%3").arg(date.year()).arg(date.month(), 2, 10, QLatin1Char('0')).arg(date.day(), 2, 10, QLatin1Char('0'));
}

} // namespace

QString programSubtitle(const InstalledProgram& program, const AppLocalizations& l)
{
    // In an Arabic line a Latin name or "7-Zip" keeps its own order only
    // inside an isolate.
    const auto own = [&l](const QString& text) { return l.isArabic() ? isolatedText(text) : text; };
    QStringList parts;
    if (!program.publisher.isEmpty()) {
        parts << own(program.publisher);
    }
    if (!program.version.isEmpty()) {
        parts << own(l.uninstallerVersionPrefix() + program.version);
    }
    if (program.sizeBytes > 0) {
        parts << own(formatByteSize(program.sizeBytes));
    }
    if (program.installDate) {
        parts << l.uninstallerInstalledPrefix() + installDateText(*program.installDate);
    }
    if (program.kind == AppKind::appx) {
        parts << own(program.name);
    }
    return parts.join(QStringLiteral(" — "));
}

QString programsSummary(const std::vector<InstalledProgram>& visible, const AppLocalizations& l)
{
    std::int64_t total = 0;
    for (const InstalledProgram& program : visible) {
        total += program.sizeBytes;
    }
    QString text = l.programCountMessage(static_cast<std::int64_t>(visible.size()));
    if (total >= 1) {
        text += l.uninstallerEstimatedSize() + formatByteSize(total);
    }
    return text;
}

ProgramRowView programRowView(
    const InstalledProgram& program, const std::optional<QString>& busyProgramId, bool elevated, const AppLocalizations& l)
{
    ProgramRowView row;
    row.program = program;
    row.title = programDisplayName(program);
    const AppRisk risk = programRisk(program);
    if (risk == AppRisk::protectedComponent) {
        row.badges.emplace_back(l.uninstallerBadgeProtected(), uninstaller::slate);
    } else if (risk == AppRisk::sensitive) {
        row.badges.emplace_back(l.uninstallerBadgeSensitive(), uninstaller::amber);
    }
    if (program.bits == 32) {
        row.badges.emplace_back(l.uninstallerBadge32Bit(), uninstaller::slate);
    }
    row.subtitle = programSubtitle(program, l);
    const std::optional<UninstallBlock> block = uninstallBlockOf(program);
    const bool busy = busyProgramId.has_value();
    if (busyProgramId == program.id) {
        row.trailing = ProgramTrailing::spinner;
    } else if (canForceRemove(program)) {
        row.trailing = ProgramTrailing::forceRemove;
        row.trailingText = l.uninstallerForceRemove();
        row.enabled = !busy;
    } else if (!block && program.kind != AppKind::appx && program.scope == AppScope::machine && !elevated) {
        row.trailing = ProgramTrailing::adminIcon;
        row.trailingText = l.uninstallerNeedsAdminTooltip();
    } else if (!block) {
        row.trailing = ProgramTrailing::uninstall;
        row.trailingText = l.uninstallerUninstall();
        row.enabled = !busy;
    } else {
        row.trailing = ProgramTrailing::blockedIcon;
        row.trailingText = uninstallBlockText(*block, l);
    }
    return row;
}

void ProgramListModel::setRows(std::vector<ProgramRowView> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

const ProgramRowView* ProgramListModel::rowAt(int row) const
{
    return row >= 0 && static_cast<std::size_t>(row) < m_rows.size() ? &m_rows[static_cast<std::size_t>(row)] : nullptr;
}

int ProgramListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant ProgramListModel::data(const QModelIndex& index, int role) const
{
    const ProgramRowView* row = rowAt(index.row());
    if (row == nullptr) {
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        return row->title;
    }
    return {};
}

ProgramRowDelegate::ProgramRowDelegate(const ProgramListModel& model, ProgramIconCache& icons, QListView* view)
    : QStyledItemDelegate(view)
    , m_model(model)
    , m_icons(icons)
    , m_view(view)
{
}

void ProgramRowDelegate::advanceSpinner()
{
    m_spinnerAngle = (m_spinnerAngle + 30) % 360;
}

void ProgramRowDelegate::forgetIcons(const QSet<QString>& ids)
{
    for (const QString& id : ids) {
        m_pixmaps.remove(id);
    }
}

QPixmap ProgramRowDelegate::iconOf(const ProgramRowView& row) const
{
    auto found = m_pixmaps.constFind(row.program.id);
    if (found != m_pixmaps.constEnd()) {
        return *found;
    }
    QPixmap image;
    const QByteArray bytes = m_icons.iconOf(row.program.id);
    if (!bytes.isEmpty() && image.loadFromData(bytes)) {
        image = image.scaled(kProgramRowIconSize, kProgramRowIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        m_pixmaps.insert(row.program.id, image);
    }
    return image;
}

QRect ProgramRowDelegate::trailingRect(const QRect& rowRect, const ProgramRowView& row) const
{
    int width = kTrailingIcon;
    int height = kTrailingIcon;
    if (row.trailing == ProgramTrailing::forceRemove || row.trailing == ProgramTrailing::uninstall) {
        width = QFontMetrics(buttonFont()).horizontalAdvance(row.trailingText) + 32;
        height = kButtonHeight;
    }
    const QRect logical(rowRect.right() - kPadding - width + 1, rowRect.center().y() - height / 2, width, height);
    return QStyle::visualRect(m_view->layoutDirection(), rowRect, logical);
}

int ProgramRowDelegate::textWidth(int rowWidth, const ProgramRowView& row) const
{
    const QRect trailing = trailingRect(QRect(0, 0, rowWidth, 100), row);
    return std::max(rowWidth - 2 * kPadding - kProgramRowIconSize - 2 * kGap - trailing.width(), 40);
}

QSize ProgramRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const ProgramRowView* row = m_model.rowAt(index.row());
    if (row == nullptr) {
        return {};
    }
    const int width = std::max(m_view->viewport()->width() - 4, 200);
    const int text = textWidth(width, *row);
    int height = wrappedHeight(titleFont(), row->title, text, kTitleLines);
    if (!row->badges.empty()) {
        height += 4 + kBadgeHeight;
    }
    if (!row->subtitle.isEmpty()) {
        height += 4 + wrappedHeight(subtitleFont(), row->subtitle, text, kSubtitleLines);
    }
    height = std::max(height, kButtonHeight);
    return { width, height + 2 * kPadding + 8 };
}

void ProgramRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const ProgramRowView* row = m_model.rowAt(index.row());
    if (row == nullptr) {
        return;
    }
    const AppTheme& theme = currentAppTheme();
    const Qt::LayoutDirection direction = m_view->layoutDirection();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setLayoutDirection(direction);
    const QRect card = option.rect.adjusted(0, 4, -1, -4);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter->fillPath(outline, theme.surface);
    painter->setPen(QPen(theme.scheme.outlineVariant, 1));
    painter->drawPath(outline);

    const auto visual = [&](const QRect& logical) { return QStyle::visualRect(direction, card, logical); };
    const int textAlign = static_cast<int>(QStyle::visualAlignment(direction, Qt::AlignLeft)) | Qt::AlignTop | Qt::TextWordWrap;

    const QRect iconArea = visual(QRect(card.left() + kPadding, card.center().y() - kProgramRowIconSize / 2, kProgramRowIconSize, kProgramRowIconSize));
    const QPixmap own = iconOf(*row);
    if (!own.isNull()) {
        painter->drawPixmap(iconArea.center() - QPoint(own.width() / 2, own.height() / 2), own);
    } else {
        const int glyph = kProgramRowIconSize * 3 / 4;
        painter->drawPixmap(iconArea.center() - QPoint(glyph / 2, glyph / 2),
            iconPixmap(genericProgramGlyph(row->program.kind), theme.scheme.primary, glyph, false, painter->device()->devicePixelRatioF()));
    }

    const int text = textWidth(card.width(), *row);
    const int left = card.left() + kPadding + kProgramRowIconSize + kGap;
    int y = card.top() + kPadding;
    const int titleHeight = wrappedHeight(titleFont(), row->title, text, kTitleLines);
    painter->setFont(titleFont());
    painter->setPen(theme.text);
    // Isolated so that "7-Zip" or "(64-bit)" keeps its order in a right-to-left row.
    painter->drawText(visual(QRect(left, y, text, titleHeight)), textAlign, isolatedText(row->title));
    y += titleHeight;
    if (!row->badges.empty()) {
        y += 4;
        int x = left;
        painter->setFont(badgeFont());
        for (const auto& [label, colour] : row->badges) {
            const QRect pill = visual(QRect(x, y, badgeWidth(label), kBadgeHeight));
            QPainterPath shape;
            shape.addRoundedRect(QRectF(pill), kBadgeHeight / 2.0, kBadgeHeight / 2.0);
            painter->fillPath(shape, withOpacity(colour, 0.16));
            painter->setPen(colour);
            painter->drawText(pill, Qt::AlignCenter, label);
            x += pill.width() + 6;
        }
        y += kBadgeHeight;
    }
    if (!row->subtitle.isEmpty()) {
        y += 4;
        const int height = wrappedHeight(subtitleFont(), row->subtitle, text, kSubtitleLines);
        painter->setFont(subtitleFont());
        painter->setPen(theme.secondaryText);
        painter->save();
        const QRect area = visual(QRect(left, y, text, height));
        painter->setClipRect(area);
        painter->drawText(area, textAlign, row->subtitle);
        painter->restore();
    }

    const QRect trailing = trailingRect(card, *row);
    switch (row->trailing) {
    case ProgramTrailing::spinner: {
        painter->setPen(QPen(theme.scheme.primary, 3, Qt::SolidLine, Qt::RoundCap));
        painter->drawArc(trailing.adjusted(3, 3, -3, -3), -m_spinnerAngle * 16, 270 * 16);
        break;
    }
    case ProgramTrailing::forceRemove:
    case ProgramTrailing::uninstall: {
        const QColor ink = row->enabled ? theme.scheme.primary : withOpacity(theme.secondaryText, 0.6);
        QPainterPath button;
        button.addRoundedRect(QRectF(trailing).adjusted(0.5, 0.5, -0.5, -0.5), kButtonHeight / 2.0, kButtonHeight / 2.0);
        painter->setPen(QPen(row->enabled ? theme.scheme.outline : withOpacity(theme.secondaryText, 0.3), 1));
        painter->drawPath(button);
        painter->setFont(buttonFont());
        painter->setPen(ink);
        painter->drawText(trailing, Qt::AlignCenter, row->trailingText);
        break;
    }
    case ProgramTrailing::adminIcon:
    case ProgramTrailing::blockedIcon: {
        const Icon glyph = row->trailing == ProgramTrailing::adminIcon ? Icon::adminPanelSettings : Icon::lock;
        painter->drawPixmap(trailing.topLeft(), iconPixmap(glyph, uninstaller::slate, kTrailingIcon, false, painter->device()->devicePixelRatioF()));
        break;
    }
    }
    painter->restore();
}

bool ProgramRowDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() != QEvent::MouseButtonRelease) {
        return false;
    }
    const ProgramRowView* row = m_model.rowAt(index.row());
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (row == nullptr || mouse->button() != Qt::LeftButton || !row->enabled
        || (row->trailing != ProgramTrailing::uninstall && row->trailing != ProgramTrailing::forceRemove)) {
        return false;
    }
    const QRect card = option.rect.adjusted(0, 4, -1, -4);
    if (!trailingRect(card, *row).contains(mouse->position().toPoint())) {
        return false;
    }
    emit triggered(index.row());
    return true;
}

bool ProgramRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const ProgramRowView* row = m_model.rowAt(index.row());
    if (row == nullptr || event->type() != QEvent::ToolTip) {
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    const QRect card = option.rect.adjusted(0, 4, -1, -4);
    QString tip;
    if (trailingRect(card, *row).contains(event->pos())) {
        const AppLocalizations& l = localizationOf(view);
        tip = row->trailing == ProgramTrailing::forceRemove ? l.uninstallerForceRemoveTooltip()
            : row->trailing == ProgramTrailing::uninstall   ? QString()
                                                            : row->trailingText;
    }
    if (tip.isEmpty()) {
        QToolTip::hideText();
    } else {
        QToolTip::showText(event->globalPos(), tip, view);
    }
    return true;
}

UninstallAppsPage::UninstallAppsPage(AppContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_programs(container.read(installedProgramsHolder))
    , m_page(container.read(uninstallPageHolder))
    , m_icons(container.read(programIconCacheHolder))
    , m_visible(container.read(visibleProgramsHolder))
    , m_elevated(isProcessElevated())
{
    setAttribute(Qt::WA_StyledBackground);
    setSurface(this, Surface::page);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new AppBar(&AppLocalizations::helpTitleUninstaller, this);
    bar->addBackButton();
    m_removedLog = makeIconButton(Icon::history, &AppLocalizations::uninstallerRemovedLog, bar);
    connect(m_removedLog, &QToolButton::clicked, this, [this] {
        routerOf(this).push(QStringLiteral("/details/removed-apps"));
    });
    bar->addAction(m_removedLog);
    m_rescan = makeIconButton(Icon::refresh, &AppLocalizations::programsRescan, bar);
    connect(m_rescan, &QToolButton::clicked, this, [this] { m_programs.rescan(); });
    bar->addAction(m_rescan);
    bar->addAction(new ScreenHelpButton(HelpTopic::uninstaller));
    column->addWidget(bar);

    m_band = new QWidget(this);
    auto* band = new QVBoxLayout(m_band);
    band->setContentsMargins(16, 8, 16, 8);
    band->setSpacing(6);
    m_bandLabel = new LineLimitedLabel(QString(), 2, m_band);
    band->addWidget(m_bandLabel);
    auto* progress = new QProgressBar(m_band);
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedHeight(4);
    band->addWidget(progress);
    column->addWidget(m_band);

    auto* body = new QWidget(this);
    auto* inner = new QVBoxLayout(body);
    inner->setContentsMargins(16, 12, 16, 0);
    inner->setSpacing(10);
    m_noticeSlot = new QVBoxLayout;
    m_noticeSlot->setContentsMargins(0, 0, 0, 0);
    inner->addLayout(m_noticeSlot);
    auto* searchRow = new QHBoxLayout;
    searchRow->setSpacing(10);
    m_search = new QLineEdit(body);
    m_search->addAction(makeIcon(Icon::search, currentAppTheme().secondaryText), QLineEdit::LeadingPosition);
    m_clear = m_search->addAction(makeIcon(Icon::close, currentAppTheme().secondaryText), QLineEdit::TrailingPosition);
    connect(m_clear, &QAction::triggered, this, [this] {
        m_search->clear();
        m_page.setSearch(QString());
    });
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& text) { m_page.setSearch(text); });
    searchRow->addWidget(m_search, 1);
    m_sort = new QComboBox(body);
    for (int i = 0; i < 3; ++i) {
        m_sort->addItem(QString());
    }
    connect(m_sort, &QComboBox::activated, this, [this](int index) { m_page.setSort(static_cast<AppSort>(index)); });
    searchRow->addWidget(m_sort);
    inner->addLayout(searchRow);

    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    for (AppFilter filter : { AppFilter::all, AppFilter::machine, AppFilter::currentUser, AppFilter::store }) {
        auto* chip = new QPushButton(body);
        chip->setProperty("buttonStyle", QStringLiteral("chip"));
        chip->setCheckable(true);
        connect(chip, &QPushButton::clicked, this, [this, filter] { m_page.setFilter(filter); });
        chips->addWidget(chip);
        m_chips.emplace_back(filter, chip);
    }
    chips->addStretch(1);
    inner->addLayout(chips);

    auto* summaryRow = new QHBoxLayout;
    m_summary = makeLabel(QString(), TextStyle::secondary, body);
    summaryRow->addWidget(m_summary, 1);
    m_restorePoint = new QCheckBox(body);
    connect(m_restorePoint, &QCheckBox::toggled, this, [this](bool checked) { m_page.setCreateRestorePoint(checked); });
    summaryRow->addWidget(m_restorePoint);
    inner->addLayout(summaryRow);
    inner->addWidget(makeDivider(body));

    auto* areaHost = new QWidget(body);
    m_area = new QStackedLayout(areaHost);
    m_loading = new LoadingView(QString(), areaHost);
    m_failure = new QWidget(areaHost);
    new QVBoxLayout(m_failure);
    m_empty = makeLabel(QString(), TextStyle::secondary, areaHost);
    m_empty->setAlignment(Qt::AlignCenter);
    m_list = new QListView(areaHost);
    m_list->setModel(&m_model);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setMouseTracking(true);
    m_list->viewport()->setAutoFillBackground(false);
    m_delegate = new ProgramRowDelegate(m_model, m_icons, m_list);
    m_list->setItemDelegate(m_delegate);
    connect(m_delegate, &ProgramRowDelegate::triggered, this, [this](int row) { trigger(row); });
    m_area->addWidget(m_loading);
    m_area->addWidget(m_failure);
    m_area->addWidget(m_empty);
    m_area->addWidget(m_list);
    inner->addWidget(areaHost, 1);
    column->addWidget(body, 1);

    m_spin = new QTimer(this);
    m_spin->setInterval(60);
    connect(m_spin, &QTimer::timeout, this, [this] {
        m_delegate->advanceSpinner();
        m_list->viewport()->update();
    });

    connect(&m_visible, &Holder::changed, this, [this] { refreshList(); });
    connect(&m_programs, &Holder::changed, this, [this] {
        refreshList();
        loadIcons();
    });
    connect(&m_page, &Holder::changed, this, [this] { refresh(); });
    connect(&m_icons, &ProgramIconCache::iconsChanged, this, [this](const QSet<QString>& ids) {
        m_delegate->forgetIcons(ids);
        m_list->viewport()->update();
    });
    buildTexts();
    refresh();
    QTimer::singleShot(0, this, [this] {
        if (isVisible()) {
            loadIcons();
        }
    });
}

void UninstallAppsPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_iconsAsked) {
        loadIcons();
    }
}

void UninstallAppsPage::loadIcons()
{
    const auto& state = m_programs.state();
    if (state.hasData()) {
        m_iconsAsked = true;
        m_icons.loadMissingIcons(state.value());
    }
}

void UninstallAppsPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        buildTexts();
        refresh();
    }
}

void UninstallAppsPage::buildTexts()
{
    const AppLocalizations& l = localizationOf(this);
    if (!m_elevated) {
        // The card takes its text when made: a language switch makes it anew.
        if (m_notice != nullptr) {
            m_notice->hide();
            m_notice->deleteLater();
        }
        m_notice = new NoticeCard(uninstaller::amber, Icon::adminPanelSettings, QString(), l.uninstallerStandardRights(), new RestartAsAdminButton, this);
        m_noticeSlot->addWidget(m_notice);
    }
    m_search->setPlaceholderText(l.uninstallerSearchHint());
    m_clear->setToolTip(l.uninstallerSearchClear());
    m_clear->setText(l.uninstallerSearchClear());
    const QString sorts[] = { l.uninstallerSortName(), l.uninstallerSortSize(), l.uninstallerSortDate() };
    for (int i = 0; i < 3; ++i) {
        m_sort->setItemText(i, l.uninstallerSortPrefix() + sorts[i]);
    }
    const QString chips[] = { l.uninstallerChipAll(), l.uninstallerChipMachine(), l.uninstallerChipCurrentUser(), l.uninstallerChipStore() };
    for (std::size_t i = 0; i < m_chips.size(); ++i) {
        m_chips[i].second->setText(chips[i]);
    }
    m_restorePoint->setText(l.uninstallerRestorePoint());
    m_restorePoint->setToolTip(l.uninstallerRestorePointTooltip());
    m_loading->setMessage(l.uninstallerListing());
    m_empty->setText(l.uninstallerNoMatch());
}

void UninstallAppsPage::refresh()
{
    const ProgramListFilter& state = m_page.state();
    const AppLocalizations& l = localizationOf(this);
    const bool busy = state.busyProgramId.has_value();
    m_band->setVisible(busy);
    const QString busyName = state.busyLabel.value_or(QString());
    m_bandLabel->setText(l.uninstallerBusyPrefix() + (l.isArabic() ? isolatedText(busyName) : busyName));
    m_rescan->setEnabled(!busy);
    if (m_search->text() != state.search) {
        m_search->setText(state.search);
    }
    m_clear->setVisible(!state.search.isEmpty());
    m_sort->setCurrentIndex(static_cast<int>(state.sort));
    for (const auto& [filter, chip] : m_chips) {
        chip->setChecked(filter == state.filter);
    }
    {
        const QSignalBlocker quiet(m_restorePoint);
        m_restorePoint->setChecked(state.createRestorePoint);
    }
    m_restorePoint->setEnabled(!busy);
    if (busy) {
        m_spin->start();
    } else {
        m_spin->stop();
    }
    refreshList();
}

void UninstallAppsPage::refreshList()
{
    const AppLocalizations& l = localizationOf(this);
    const auto& state = m_programs.state();
    const std::vector<InstalledProgram>& visible = m_visible.value();
    m_summary->setText(programsSummary(visible, l));
    if (state.isLoading()) {
        m_area->setCurrentWidget(m_loading);
        return;
    }
    if (state.hasError()) {
        showFailureBanner(static_cast<QVBoxLayout*>(m_failure->layout()), state.error(), [this] { m_programs.rescan(); });
        m_area->setCurrentWidget(m_failure);
        return;
    }
    if (visible.empty()) {
        m_model.setRows({});
        m_area->setCurrentWidget(m_empty);
        return;
    }
    std::vector<ProgramRowView> rows;
    rows.reserve(visible.size());
    const std::optional<QString>& busyId = m_page.state().busyProgramId;
    for (const InstalledProgram& program : visible) {
        rows.push_back(programRowView(program, busyId, m_elevated, l));
    }
    const int scroll = m_list->verticalScrollBar() != nullptr ? m_list->verticalScrollBar()->value() : 0;
    m_model.setRows(std::move(rows));
    m_list->verticalScrollBar()->setValue(scroll);
    m_area->setCurrentWidget(m_list);
}

void UninstallAppsPage::trigger(int row)
{
    const ProgramRowView* view = m_model.rowAt(row);
    if (view == nullptr || !view->enabled || m_page.state().busyProgramId) {
        return;
    }
    if (view->trailing == ProgramTrailing::forceRemove) {
        forceRemoveFlow(this, view->program);
    } else if (view->trailing == ProgramTrailing::uninstall) {
        uninstallFlow(this, view->program);
    }
}

QString UninstallAppsPage::busyText() const
{
    return m_band->isVisibleTo(this) ? m_bandLabel->screenText() : QString();
}

QPushButton* UninstallAppsPage::chip(AppFilter filter) const
{
    for (const auto& [f, chip] : m_chips) {
        if (f == filter) {
            return chip;
        }
    }
    return nullptr;
}

QString UninstallAppsPage::summaryText() const
{
    return m_summary->screenText();
}

QString UninstallAppsPage::listMessage() const
{
    if (m_area->currentWidget() == m_empty) {
        return m_empty->screenText();
    }
    if (m_area->currentWidget() == m_loading) {
        return m_loading->message();
    }
    return {};
}

QRect UninstallAppsPage::trailingRectOf(int row) const
{
    const ProgramRowView* view = m_model.rowAt(row);
    if (view == nullptr) {
        return {};
    }
    const QRect rowRect = m_list->visualRect(m_model.index(row));
    return m_delegate->trailingRect(rowRect.adjusted(0, 4, -1, -4), *view);
}

} // namespace brenvik

#include "history/ui/history_page.h"

#include "base/app_router.h"
#include "history/history_entries.h"
#include "history/ui/history_parts.h"
#include "ui_kit/ui/app_bar.h"
#include "ui_kit/ui/help_sheet.h"
#include "ui_kit/ui/page_column.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace brenvik {

DeviceHistoryRow::DeviceHistoryRow(DeviceHistoryEntry entry, QWidget* parent)
    : QFrame(parent)
    , m_entry(std::move(entry))
{
    setSurface(this, Surface::outlined);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    const AppLocalizations& l = localizationOf(this);
    const QString grade = m_entry.latestSession ? m_entry.latestSession->overallGrade : QString();
    const QString title = historyEntryTitle(m_entry.device);
    const QString subtitle = historyEntrySubtitle(m_entry.latestSession, QDateTime::currentDateTime(), l);
    setAccessibleName(title + QStringLiteral(" — ") + subtitle);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 12, 12);
    row->setSpacing(14);
    row->addWidget(new GradeBadge(historyEntryBadge(m_entry), gradeColor(grade), 0.14, this));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(makeLabel(title, TextStyle::heading, this));
    texts->addWidget(makeLabel(subtitle, TextStyle::secondary, this));
    row->addLayout(texts, 1);
    auto* arrow = new IconView(Icon::chevronRight, 24, this);
    arrow->setColor(ThemeColor::secondaryText);
    arrow->setMirrorInRightToLeft(true);
    row->addWidget(arrow);
}

void DeviceHistoryRow::open()
{
    routerOf(this).push(QStringLiteral("/history/") + QString::fromUtf8(QUrl::toPercentEncoding(m_entry.device.id)));
}

void DeviceHistoryRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        open();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void DeviceHistoryRow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        open();
        return;
    }
    QFrame::keyPressEvent(event);
}

HistoryPage::HistoryPage(AppContainer& container, QWidget* parent)
    : HistoryPageFrame(&AppLocalizations::historyTitle, parent)
    , m_entries(container.read(deviceHistoryHolder))
{
    m_refresh = makeIconButton(Icon::refresh, &AppLocalizations::historyRefresh, appBar());
    connect(m_refresh, &QToolButton::clicked, this, [this] { m_entries.invalidate(); });
    appBar()->addAction(m_refresh);
    appBar()->addAction(new ScreenHelpButton(HelpTopic::history));

    auto* searchBar = new QWidget(this);
    auto* searchRow = new QHBoxLayout(searchBar);
    searchRow->setContentsMargins(20, 4, 20, 8);
    m_search = new QLineEdit(searchBar);
    m_search->setClearButtonEnabled(true);
    m_search->addAction(makeIcon(Icon::search, themeColor(ThemeColor::secondaryText), 20), QLineEdit::LeadingPosition);
    searchRow->addWidget(m_search);
    addAboveBody(searchBar);
    onLanguageChange(m_search, [this] { m_search->setPlaceholderText(localizationOf(this).historySearchHint()); });
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_query = historyQuery(text);
        rebuild();
    });

    m_subscription = HolderSubscription(m_entries, this, [this] { rebuild(); });
    rebuild();
}

void HistoryPage::rebuild()
{
    const AppLocalizations& l = localizationOf(this);
    const auto& state = m_entries.state();
    m_rows.clear();
    if (state.isLoading()) {
        showLoading(l.historyLoading());
        return;
    }
    if (state.hasError()) {
        showError(state.error());
        return;
    }
    const std::vector<DeviceHistoryEntry> entries = filterHistoryEntries(state.value(), m_query);
    if (entries.empty()) {
        showEmpty(m_query.isEmpty() ? new EmptyStateView(Icon::history, l.historyEmptyTitle(), l.historyEmptyText())
                                    : new EmptyStateView(Icon::search, l.historyNoMatchTitle(), l.historyNoMatchText().arg(m_query)));
        return;
    }
    QVBoxLayout* column = showData();
    column->setSpacing(10);
    for (const DeviceHistoryEntry& entry : entries) {
        m_rows << new DeviceHistoryRow(entry, column->parentWidget());
        column->addWidget(m_rows.back());
    }
}

} // namespace brenvik

#include "history/ui/device_history_page.h"

#include "base/app_router.h"
#include "base/app_theme.h"
#include "history/device_history_summary.h"
#include "history/document_formatters.h"
#include "history/document_locale.h"
#include "history/ui/history_parts.h"
#include "history/ui/part_changes_card.h"
#include "scan/device_labels.h"
#include "ui_kit/ui/app_bar.h"
#include "ui_kit/ui/help_sheet.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace brenvik {

VisitTrendCard::VisitTrendCard(const ScanSession& oldest, const ScanSession& newest, QWidget* parent)
    : QFrame(parent)
{
    setSurface(this, Surface::outlined);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    const AppLocalizations& l = localizationOf(parent != nullptr ? parent : this);
    const VisitTrend trend = visitTrend(oldest, newest, l);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(6);
    column->addWidget(makeLabel(l.trendTitle(), TextStyle::heading, this));
    auto* gradeRow = new QHBoxLayout;
    gradeRow->addWidget(makeLabel(trend.gradeLine, TextStyle::body, this), 1);
    ScreenLabel* scores = makeLabel(trend.scores, TextStyle::heading, this);
    scores->setWordWrap(false);
    gradeRow->addWidget(scores);
    column->addLayout(gradeRow);
    // Percentages fenced as in the session tiles below, so both read alike.
    const DocumentLocale fencing(l.localeName());
    for (const std::optional<QString>& line : { trend.batteryLine, trend.diskLine }) {
        if (line) {
            column->addWidget(makeLabel(fencing.wrapLatinRuns(*line), TextStyle::body, this));
        }
    }
}

SessionTile::SessionTile(const ScanSession& session, QWidget* parent)
    : QFrame(parent)
{
    setSurface(this, Surface::outlined);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    const AppLocalizations& l = localizationOf(parent != nullptr ? parent : this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(14);
    row->addWidget(new GradeBadge(sessionBadge(session), kBrandColor, 0.12, this));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(makeLabel(leftToRightIn(formatDocumentDate(session.startedAt), l), TextStyle::body, this));
    // "8.0 GB" would read "GB 8.0" in an Arabic line without its run fenced.
    const QString subtitle = DocumentLocale(l.localeName()).wrapLatinRuns(sessionTileSubtitle(session, l));
    if (!subtitle.isEmpty()) {
        texts->addWidget(makeLabel(subtitle, TextStyle::secondary, this));
    }
    row->addLayout(texts, 1);
    ScreenLabel* score = makeLabel(leftToRightIn(sessionScoreText(session), l), TextStyle::heading, this);
    score->setWordWrap(false);
    row->addWidget(score);
}

DeviceHistoryPage::DeviceHistoryPage(AppContainer& container, QString deviceId, QWidget* parent)
    : HistoryPageFrame(&AppLocalizations::deviceHistoryTitle, parent)
    , m_deviceId(std::move(deviceId))
    , m_sessions(container.read(deviceSessionsHolder, m_deviceId))
{
    // Back returns to the history list when nothing lies below this page.
    m_back = makeIconButton(Icon::arrowBack, &AppLocalizations::backTooltip, this, true);
    connect(m_back, &QToolButton::clicked, this, [this] {
        AppRouter& router = routerOf(this);
        if (router.canPop()) {
            router.pop();
        } else {
            router.go(QStringLiteral("/history"));
        }
    });
    appBar()->addLeadingAction(m_back);
    m_compare = makeIconButton(Icon::compareArrows, &AppLocalizations::deviceHistoryCompareTooltip, this);
    connect(m_compare, &QToolButton::clicked, this, [this] {
        routerOf(this).push(QStringLiteral("/history/") + QString::fromUtf8(QUrl::toPercentEncoding(m_deviceId)) + QStringLiteral("/compare"));
    });
    appBar()->addAction(m_compare);
    appBar()->addAction(new ScreenHelpButton(HelpTopic::deviceHistory));

    m_subscription = HolderSubscription(m_sessions, this, [this] { rebuild(); });
    rebuild();
}

void DeviceHistoryPage::rebuild()
{
    const AppLocalizations& l = localizationOf(this);
    const auto& state = m_sessions.state();
    const auto* sessions = state.valueOrNull();
    m_compare->setEnabled(sessions != nullptr && sessions->size() >= 2);
    if (state.isLoading()) {
        showLoading(l.deviceHistoryLoading());
        return;
    }
    if (state.hasError()) {
        showError(state.error());
        return;
    }
    if (sessions->empty()) {
        auto* text = makeLabel(l.deviceHistoryNoSessions(), TextStyle::secondary);
        text->setAlignment(Qt::AlignCenter);
        showEmpty(text);
        return;
    }
    QVBoxLayout* column = showData();
    column->setSpacing(0);
    QWidget* content = column->parentWidget();
    if (sessions->size() >= 2) {
        column->addWidget(new VisitTrendCard(sessions->back(), sessions->front(), content));
        column->addSpacing(12);
        column->addWidget(new PartChangesCard(*sessions, content));
    }
    column->addSpacing(12);
    column->addWidget(new SectionHeader(l.deviceHistoryAllSessions().arg(sessions->size()), content));
    column->addSpacing(8);
    for (const ScanSession& session : *sessions) {
        column->addWidget(new SessionTile(session, content));
        column->addSpacing(8);
    }
}

} // namespace brenvik

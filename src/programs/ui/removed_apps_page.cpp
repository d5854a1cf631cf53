#include "programs/ui/removed_apps_page.h"

#include "base/app_localizations.h"
#include "base/app_theme.h"
#include "base/formatters.h"
#include "programs/leftover_scan.h"
#include "programs/removed_apps.h"
#include "programs/ui/isolated_text.h"
#include "programs/ui/leftovers_dialog.h"
#include "programs/ui/uninstaller_parts.h"
#include "system/system_query_service.h"
#include "system/ui/question_dialog.h"
#include "ui_kit/help_topic.h"
#include "ui_kit/ui/app_bar.h"
#include "ui_kit/ui/busy_button.h"
#include "ui_kit/ui/help_sheet.h"
#include "ui_kit/ui/icons.h"
#include "ui_kit/ui/loading_view.h"
#include "ui_kit/ui/page_column.h"
#include "ui_kit/ui/screen_text.h"
#include "ui_kit/ui/status_chip.h"
#include "ui_kit/ui/transient_message.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace brenvik {

namespace {

constexpr int kDialogWidth = 420;
constexpr int kRemovedNoticeMs = 4000;

std::size_t storedItemCount(const RemovedApp& app)
{
    return leftoverItemsFromScanJson(QString::fromStdString(app.lastScanJson)).size();
}

QCoro::Task<void> deleteQuietly(AppDatabase& database, QString id)
{
    try {
        co_await deleteRemovedApp(database, std::move(id));
    } catch (...) {
        // The row stays listed; the live query shows what the table holds.
    }
}

} // namespace

bool removedAppHasLeftovers(const RemovedApp& app)
{
    return storedItemCount(app) >= 1;
}

QString removedAppBadgeText(const RemovedApp& app, const AppLocalizations& l)
{
    const std::size_t count = storedItemCount(app);
    return count >= 1 ? l.leftoverCountMessage(static_cast<std::int64_t>(count)) : l.removedLogNoLeftovers();
}

RemovedAppRow::RemovedAppRow(const RemovedApp& app, bool busy, QWidget* parent)
    : QWidget(parent)
{
    const AppLocalizations& l = localizationOf(parent != nullptr ? static_cast<QObject*>(parent) : this);
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 10, 0, 10);
    line->setSpacing(12);
    auto* sign = new IconView(Icon::deleteSweep, 28, this);
    sign->setColor(ThemeColor::primary);
    line->addWidget(sign, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    auto* title = new LineLimitedLabel(isolatedText(app.displayName), 2, this);
    setTextStyle(title, TextStyle::strong);
    titleRow->addWidget(title, 0);
    m_badge = new StatusChip(removedAppBadgeText(app, l), removedAppHasLeftovers(app) ? uninstaller::amber : uninstaller::green, this);
    titleRow->addWidget(m_badge, 0, Qt::AlignVCenter);
    titleRow->addStretch(1);
    texts->addLayout(titleRow);
    QStringList detail;
    if (!app.publisher.isEmpty()) {
        detail << isolatedText(app.publisher);
    }
    detail << l.removedLogRemovedAt() + formatShortDateTime(app.removedAt);
    m_detail = detail.join(QStringLiteral(" · "));
    texts->addWidget(makeLabel(m_detail, TextStyle::secondary, this));
    if (!app.installLocation.isEmpty()) {
        auto* location = makeLabel(isolatedText(app.installLocation), TextStyle::secondary, this);
        location->setTextInteractionFlags(Qt::TextSelectableByMouse);
        texts->addWidget(location);
    }
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    auto* rescan = new BusyButton(l.removedLogRescan(), Icon::refresh, [this] { emit rescanRequested(); }, this);
    rescan->setProperty("buttonStyle", QStringLiteral("text"));
    rescan->setBusy(busy);
    rescan->setEnabled(!busy);
    m_rescan = rescan;
    buttons->addWidget(rescan);
    m_remove = new QPushButton(l.removedLogRemove(), this);
    m_remove->setProperty("buttonStyle", QStringLiteral("text"));
    setButtonIcon(m_remove, Icon::deleteIcon, ThemeColor::primary);
    connect(m_remove, &QPushButton::clicked, this, &RemovedAppRow::removeRequested);
    buttons->addWidget(m_remove);
    buttons->addStretch(1);
    texts->addLayout(buttons);
    line->addLayout(texts, 1);
}

QuestionDialog* removeFromLogDialog(const RemovedApp& app, QWidget* parent)
{
    const AppLocalizations& l = localizationOf(parent);
    auto* dialog = new QuestionDialog({ l.removedLogRemoveTitle(), { l.removedLogRemoveTextStart() + isolatedText(app.displayName) + l.removedLogRemoveText() },
                                          l.removedLogCancel(), l.removedLogRemove() },
        std::nullopt, kDialogWidth, parent);
    fillWithColour(dialog->confirmButton(), uninstaller::red);
    return dialog;
}

RemovedAppsPage::RemovedAppsPage(AppContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
{
    setAttribute(Qt::WA_StyledBackground);
    setSurface(this, Surface::page);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new AppBar(&AppLocalizations::uninstallerRemovedLog, this);
    bar->addBackButton();
    bar->addAction(new ScreenHelpButton(HelpTopic::removedApps));
    column->addWidget(bar);

    auto* host = new QWidget(this);
    m_stack = new QStackedLayout(host);
    m_loading = new LoadingView(QString(), host);
    m_failure = new QWidget(host);
    auto* failure = new QVBoxLayout(m_failure);
    failure->setContentsMargins(16, 16, 16, 16);
    m_empty = new QWidget(host);
    auto* empty = new QVBoxLayout(m_empty);
    empty->setContentsMargins(32, 32, 32, 32);
    empty->setSpacing(12);
    empty->addStretch(1);
    auto* emptySign = new IconView(Icon::history, 64, m_empty);
    emptySign->setColor(ThemeColor::secondaryText);
    empty->addWidget(emptySign, 0, Qt::AlignHCenter);
    m_emptyTitle = makeLabel(QString(), TextStyle::title, m_empty);
    m_emptyTitle->setAlignment(Qt::AlignCenter);
    empty->addWidget(m_emptyTitle);
    m_emptyHint = makeLabel(QString(), TextStyle::secondary, m_empty);
    m_emptyHint->setAlignment(Qt::AlignCenter);
    // Spans the page: a wrapped label given an alignment is sized for one line.
    empty->addWidget(m_emptyHint);
    empty->addStretch(2);
    m_list = new PageColumn(host, 1200, 16);
    m_stack->addWidget(m_loading);
    m_stack->addWidget(m_failure);
    m_stack->addWidget(m_empty);
    m_stack->addWidget(m_list);
    column->addWidget(host, 1);

    connect(&m_container.read(removedAppsHolder), &Holder::changed, this, [this] { rebuild(); });
    rebuild();
}

void RemovedAppsPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        rebuild();
    }
}

QString RemovedAppsPage::bodyText() const
{
    if (m_stack->currentWidget() == m_loading) {
        return m_loading->message();
    }
    if (m_stack->currentWidget() == m_empty) {
        return m_emptyTitle->screenText() + QLatin1Char('\n') + m_emptyHint->screenText();
    }
    return {};
}

void RemovedAppsPage::rebuild()
{
    const AppLocalizations& l = localizationOf(this);
    const auto& state = m_container.read(removedAppsHolder).state();
    m_rows.clear();
    m_loading->setMessage(l.removedLogLoading());
    m_emptyTitle->setText(l.removedLogEmpty());
    m_emptyHint->setText(l.removedLogEmptyHint());
    if (state.isLoading()) {
        m_stack->setCurrentWidget(m_loading);
        return;
    }
    if (state.hasError()) {
        showFailureBanner(static_cast<QVBoxLayout*>(m_failure->layout()), state.error());
        m_stack->setCurrentWidget(m_failure);
        return;
    }
    if (state.value().empty()) {
        m_stack->setCurrentWidget(m_empty);
        return;
    }
    m_list->clear();
    bool first = true;
    for (const RemovedApp& app : state.value()) {
        if (!first) {
            m_list->column()->addWidget(makeDivider(m_list->content()));
        }
        first = false;
        auto* row = new RemovedAppRow(app, m_busy.contains(app.id), m_list->content());
        connect(row, &RemovedAppRow::rescanRequested, this, [this, app] { rescan(app); });
        connect(row, &RemovedAppRow::removeRequested, this, [this, app] { askToRemove(app); });
        m_list->column()->addWidget(row);
        m_rows << row;
    }
    m_list->column()->addStretch(1);
    m_stack->setCurrentWidget(m_list);
}

void RemovedAppsPage::rescan(const RemovedApp& app)
{
    if (m_busy.contains(app.id)) {
        return;
    }
    m_busy.insert(app.id);
    rebuild();
    runRescan(app);
}

QCoro::Task<void> RemovedAppsPage::runRescan(RemovedApp app)
{
    QPointer<RemovedAppsPage> self(this);
    SystemQueryService& service = m_container.read(systemQueryServiceHolder);
    AppDatabase& database = m_container.read(appDatabaseHolder);
    bool failed = false;
    try {
        // Named, not temporaries: GCC 12 destroys a temporary passed to a
        // coroutine inside co_await twice.
        LeftoverSafetyContext context;
        const LeftoverScanResult result = co_await scanLeftoversForRemovedApp(
            service, app.displayName, app.installLocation, app.publisher, app.registryKeyPath, std::move(context));
        QString stored = encodeLeftoverScan(result);
        co_await updateRemovedAppScan(database, app.id, std::move(stored));
        if (self && self->isVisible()) {
            co_await showLeftoversDialog(self, app.displayName, result.items);
        }
    } catch (...) {
        failed = true;
    }
    if (!self) {
        co_return;
    }
    if (failed && isVisible()) {
        showTransientMessage(this, localizationOf(this).removedLogRescanFailed(), kRemovedNoticeMs);
    }
    // Whether shown or not, the row must not stay marked busy.
    m_busy.remove(app.id);
    rebuild();
}

void RemovedAppsPage::askToRemove(const RemovedApp& app)
{
    QPointer<RemovedAppsPage> self(this);
    AppDatabase& database = m_container.read(appDatabaseHolder);
    askQuestion(removeFromLogDialog(app, window()), this, [self, &database, id = app.id](std::optional<bool> answer) {
        if (answer.value_or(false) && self && self->isVisible()) {
            deleteQuietly(database, id);
        }
    });
}

} // namespace brenvik

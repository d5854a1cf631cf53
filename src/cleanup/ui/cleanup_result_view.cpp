#include "cleanup/ui/cleanup_result_view.h"

#include "base/app_localizations.h"
#include "base/app_router.h"
#include "base/app_theme.h"
#include "base/formatters.h"
#include "cleanup/cleaner_notifier.h"
#include "cleanup/cleaner_texts.h"
#include "cleanup/quarantine_runs_notifier.h"
#include "cleanup/ui/clean_now_flow.h"
#include "cleanup/ui/cleaner_dialog.h"
#include "ui_kit/ui/icons.h"
#include "ui_kit/ui/notice_card.h"
#include "ui_kit/ui/screen_text.h"
#include "ui_kit/ui/transient_message.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace brenvik {

namespace {

const QColor kResultSlate { 0x64, 0x74, 0x8B };

// A label on the start side and its value in bold on the end side.
void addRow(QGridLayout* grid, const QString& label, const QString& value, QWidget* parent, const QColor* valueColor = nullptr)
{
    const int row = grid->rowCount();
    grid->addWidget(makeLabel(label, TextStyle::body, parent), row, 0);
    ScreenLabel* shown = makeLabel(value, TextStyle::strong, parent);
    shown->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    if (valueColor != nullptr) {
        shown->setStyleSheet(QStringLiteral("color: %1;").arg(valueColor->name()));
    }
    grid->addWidget(shown, row, 1);
}

QCoro::Task<void> emptyAllFrom(QPointer<QWidget> view, AppContainer& container)
{
    const bool yes = co_await askCleanerQuestion(emptyQuarantineDialog(view->window()), view);
    if (!yes || !view) {
        co_return;
    }
    const int deleted = co_await container.read(quarantineRunsHolder).emptyAll();
    if (!view) {
        co_return;
    }
    const AppLocalizations& l = localizationOf(view);
    showTransientMessage(view, deleted > 0 ? l.cleanerQuarantineEmptied() + l.runCountMessage(deleted) : l.cleanerNothingDeleted());
}

} // namespace

CleanupResultView::CleanupResultView(AppContainer& container, const CleanerState& state, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
{
    const AppLocalizations& l = localizationOf(parent);
    const CleanupOutcome& o = *state.outcome;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto* sign = new IconView(o.stopped ? Icon::warning : Icon::checkCircle, 72, this);
    sign->setColor(o.stopped ? health::warning : health::good);
    column->addWidget(sign, 0, Qt::AlignHCenter);
    ScreenLabel* heading = makeLabel(o.stopped ? l.cleanerStopped() : l.cleanerComplete(), TextStyle::headline, this);
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    if (o.stopped) {
        ScreenLabel* note = makeLabel(l.cleanerStoppedNote(), TextStyle::secondary, this);
        note->setAlignment(Qt::AlignCenter);
        column->addWidget(note);
    }

    auto* numbers = new QWidget(this);
    auto* grid = new QGridLayout(numbers);
    grid->setContentsMargins(0, 8, 0, 0);
    grid->setColumnStretch(0, 1);
    grid->setVerticalSpacing(10);
    if (o.usedQuarantine) {
        addRow(grid, l.cleanerMovedToQuarantine(), formatByteSize(o.quarantinedBytes), numbers);
    } else {
        addRow(grid, l.cleanerDeletedPermanently(), formatByteSize(o.deletedBytes), numbers);
    }
    addRow(grid, l.cleanerItems(), QString::number(o.processedCount), numbers);
    const std::optional<std::int64_t> measured = o.measuredFreedBytes();
    if (measured) {
        addRow(grid, l.cleanerSpaceFreed(), formatByteSize(*measured), numbers);
    } else {
        addRow(grid, l.cleanerSpaceFreed(), l.cleanerUnavailable(), numbers, &kResultSlate);
    }
    column->addWidget(numbers);
    if (!measured) {
        const bool bothKnown = o.freeBytesBefore && o.freeBytesAfter;
        ScreenLabel* why = makeLabel(bothKnown ? l.cleanerFreeSpaceChangedElsewhere() : l.cleanerFreeSpaceNotMeasured(), TextStyle::secondary, this);
        why->setAlignment(Qt::AlignCenter);
        why->setWordWrap(true);
        column->addWidget(why);
    }

    if (o.skippedTotal() > 0) {
        column->addWidget(makeLabel(l.cleanerSkipped() + QStringLiteral(" (") + QString::number(o.skippedTotal()) + QLatin1Char(')'),
            TextStyle::heading, this));
        auto* skips = new QWidget(this);
        auto* skipGrid = new QGridLayout(skips);
        skipGrid->setContentsMargins(0, 0, 0, 0);
        skipGrid->setColumnStretch(0, 1);
        for (const auto& [reason, count] : o.skips) {
            addRow(skipGrid, skipReasonLabel(reason, l), QString::number(count), skips);
        }
        column->addWidget(skips);
    }

    if (o.freeBytesBefore && o.freeBytesAfter) {
        auto* space = new QWidget(this);
        auto* spaceGrid = new QGridLayout(space);
        spaceGrid->setContentsMargins(0, 0, 0, 0);
        spaceGrid->setColumnStretch(0, 1);
        addRow(spaceGrid, l.cleanerBefore(), formatByteSize(*o.freeBytesBefore) + l.cleanerFreeSuffix(), space);
        addRow(spaceGrid, l.cleanerAfter(), formatByteSize(*o.freeBytesAfter) + l.cleanerFreeSuffix(), space);
        column->addWidget(space);
    }

    if (state.restorePointResult) {
        if (state.restorePointResult->created()) {
            column->addWidget(new NoticeCard(health::good, Icon::checkCircle, QString(), l.cleanerRestorePointCreated(), nullptr, this));
        } else {
            column->addWidget(new NoticeCard(health::warning, Icon::warning, QString(),
                l.cleanerNoRestorePointPrefix() + restorePointReasonText(*state.restorePointResult, &l), nullptr, this));
        }
    }

    const bool inQuarantine = o.usedQuarantine && o.runFolder;
    if (inQuarantine) {
        m_emptyQuarantine = new QPushButton(l.cleanerEmptyQuarantineButton(), this);
        m_emptyQuarantine->setProperty("buttonStyle", QStringLiteral("text"));
        connect(m_emptyQuarantine, &QPushButton::clicked, this, [this] { emptyQuarantine(); });
        column->addWidget(new NoticeCard(health::warning, Icon::warning, QString(), l.cleanerStillInQuarantine(), m_emptyQuarantine, this));
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    if (inQuarantine) {
        // "&" would mark a shortcut letter on a button.
        m_manage = new QPushButton(QString(l.cleanerManageQuarantine()).replace(QLatin1Char('&'), QStringLiteral("&&")), this);
        m_manage->setProperty("buttonStyle", QStringLiteral("text"));
        connect(m_manage, &QPushButton::clicked, this, [this] { routerOf(this).push(QStringLiteral("/details/quarantine")); });
        buttons->addWidget(m_manage);
    }
    m_newCleanup = new QPushButton(l.cleanerNewCleanup(), this);
    m_newCleanup->setProperty("buttonStyle", QStringLiteral("filled"));
    connect(m_newCleanup, &QPushButton::clicked, this, [this] { m_container.read(cleanerHolder).reset(); });
    buttons->addWidget(m_newCleanup);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);
}

void CleanupResultView::emptyQuarantine()
{
    emptyAllFrom(QPointer<QWidget>(this), m_container);
}

} // namespace brenvik

#include "programs/ui/drivers_updates_page.h"

#include "base/app_theme.h"
#include "programs/ui/list_card.h"
#include "ui_kit/ui/busy_button.h"
#include "ui_kit/ui/notice_card.h"

#include <QVBoxLayout>

namespace brenvik {

namespace {

QString joinedParts(const QStringList& parts)
{
    QStringList kept;
    for (const QString& part : parts) {
        if (!part.isEmpty()) {
            kept << part;
        }
    }
    return kept.join(QStringLiteral(" — "));
}

// A heading over its entries, 8 apart.
QWidget* section(const QString& heading, const QList<QWidget*>& entries)
{
    auto* host = new QWidget;
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(makeLabel(heading, TextStyle::heading, host));
    for (QWidget* entry : entries) {
        column->addWidget(entry);
    }
    return host;
}

} // namespace

DriversUpdatesPage::DriversUpdatesPage(AppContainer& container, QWidget* parent)
    : ProgramsPageFrame(&AppLocalizations::helpTitleDrivers, HelpTopic::drivers,
          [&container] { container.read(driverHealthHolder).refresh(); }, 20, parent)
    , m_health(container.read(driverHealthHolder))
    , m_pending(container.read(pendingUpdatesHolder))
{
    connect(&m_health, &Holder::changed, this, [this] { rebuild(); });
    connect(&m_pending, &Holder::changed, this, [this] { rebuild(); });
    rebuild();
}

void DriversUpdatesPage::rebuild()
{
    m_problemCards.clear();
    m_updateRows.clear();
    m_checkButton = nullptr;
    m_pendingResult = nullptr;
    const AppLocalizations& l = localizationOf(this);
    const auto& state = m_health.state();
    if (state.isLoading()) {
        showLoading(l.driversChecking());
        return;
    }
    if (state.hasError()) {
        showFailure(state.error(), [this] { m_health.refresh(); });
        return;
    }
    const DriverHealth& data = state.value();

    QList<QWidget*> problems;
    for (const ProblemDevice& device : data.problems) {
        auto* card = new ListCard({ Icon::warning, health::critical,
            device.name.isEmpty() ? l.driversUnnamedDevice() : device.name,
            joinedParts({ device.pnpClass, problemCodeText(device, l) }), 0, nullptr, true });
        m_problemCards << card;
        problems << card;
    }
    if (problems.isEmpty()) {
        problems << new NoticeCard(health::good, Icon::checkCircle, QString(), l.driversNoProblems());
    }

    QList<QWidget*> updates;
    for (const InstalledUpdate& update : data.updates) {
        auto* row = new ListCard({ Icon::checkCircle, health::good,
            update.description.isEmpty() ? update.hotFixId : update.description,
            joinedParts({ update.hotFixId, update.installedOn }), 0, nullptr, false });
        m_updateRows << row;
        updates << row;
    }
    if (updates.isEmpty()) {
        updates << makeLabel(l.installedUpdatesNone(), TextStyle::secondary);
    }

    showContent({ section(l.driversProblemsHeading(), problems), pendingUpdatesCard(),
                    section(l.installedUpdatesHeading(), updates) },
        24);
}

QWidget* DriversUpdatesPage::pendingUpdatesCard()
{
    const AppLocalizations& l = localizationOf(this);
    const PendingUpdatesState& state = m_pending.state();
    auto* card = new QFrame;
    setSurface(card, Surface::outlined);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    column->addWidget(makeLabel(l.pendingUpdatesHeading(), TextStyle::heading, card));
    column->addWidget(makeLabel(l.pendingUpdatesDuration(), TextStyle::secondary, card));
    if (state.phase == PendingUpdatesPhase::done && state.result) {
        const PendingUpdatesResult& result = *state.result;
        const bool clear = !result.error && result.count == 0;
        const Icon icon = result.error ? Icon::warning : clear ? Icon::checkCircle : Icon::systemUpdate;
        m_pendingResult = new NoticeCard(clear ? health::good : health::warning, icon, QString(), pendingUpdatesText(result, l), nullptr, card);
        column->addWidget(m_pendingResult);
    }
    const bool checking = state.phase == PendingUpdatesPhase::checking;
    m_checkButton = new BusyButton(checking ? l.pendingUpdatesChecking() : l.pendingUpdatesCheckButton(), Icon::search,
        [this] { m_pending.check(); }, card);
    m_checkButton->setBusy(checking);
    m_checkButton->setEnabled(!checking);
    column->addWidget(m_checkButton, 0, Qt::AlignLeading);
    return card;
}

} // namespace brenvik

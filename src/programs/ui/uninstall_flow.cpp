#include "programs/ui/uninstall_flow.h"

#include "base/app_localizations.h"
#include "base/window_container.h"
#include "programs/installed_programs_notifier.h"
#include "programs/leftover_scan.h"
#include "programs/program_icons.h"
#include "programs/removed_apps.h"
#include "programs/ui/confirm_program_removal_dialog.h"
#include "programs/ui/isolated_text.h"
#include "programs/ui/leftovers_dialog.h"
#include "programs/ui/uninstaller_parts.h"
#include "ui_kit/ui/icons.h"
#include "ui_kit/ui/screen_text.h"
#include "ui_kit/ui/transient_message.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace brenvik {

namespace {

constexpr int kMessageWidth = 420;
constexpr int kUninstallNoticeMs = 4000;

bool isShown(const QPointer<QWidget>& widget)
{
    return widget && widget->isVisible();
}

Icon verdictIcon(const UninstallOutcome& outcome)
{
    if (outcome.stillRunning) {
        return Icon::hourglassBottom;
    }
    if (outcome.rebootRequired) {
        return Icon::restartAlt;
    }
    if (outcome.launched) {
        return Icon::info;
    }
    if (outcome.cancelled) {
        return Icon::cancel;
    }
    return outcome.success ? Icon::checkCircle : Icon::errorOutline;
}

// The insert is not awaited by the flow, and its failure is not the user's
// concern: the removal itself is done.
QCoro::Task<void> recordQuietly(AppDatabase& database, QString displayName, QString installLocation, QString publisher,
    QString registryKeyPath, QString scanJson)
{
    try {
        co_await recordRemovedProgram(database, std::move(displayName), std::move(installLocation), std::move(publisher),
            std::move(registryKeyPath), std::move(scanJson));
    } catch (...) {
    }
}

} // namespace

QColor uninstallVerdictColor(const UninstallOutcome& outcome)
{
    if (outcome.stillRunning || outcome.rebootRequired) {
        return uninstaller::amber;
    }
    if (outcome.launched) {
        return uninstaller::cyan;
    }
    if (outcome.cancelled) {
        return uninstaller::slate;
    }
    return outcome.success ? uninstaller::green : uninstaller::red;
}

UninstallOutcomeDialog::UninstallOutcomeDialog(const QString& displayName, const UninstallOutcome& outcome, QWidget* parent)
    : QDialog(parent)
    , m_colour(uninstallVerdictColor(outcome))
    , m_message(outcome.message)
{
    const AppLocalizations& l = localizationOf(parent != nullptr ? static_cast<QObject*>(parent) : this);
    QVBoxLayout* column = dialogColumn(this, displayName);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    auto* sign = new IconView(verdictIcon(outcome), 24, this);
    sign->setColor(m_colour);
    titleRow->addWidget(sign);
    auto* title = new LineLimitedLabel(isolatedText(displayName), 1, this);
    setTextStyle(title, TextStyle::title);
    title->setFixedWidth(kMessageWidth - 34);
    titleRow->addWidget(title, 1);
    column->addLayout(titleRow);
    auto* message = makeLabel(outcome.message, TextStyle::body, this);
    message->setFixedWidth(kMessageWidth);
    column->addWidget(message);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(l.uninstallOutcomeOk(), this);
    ok->setProperty("buttonStyle", QStringLiteral("filled"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(ok);
    column->addLayout(buttons);
}

void showUninstallOutcome(QWidget* messenger, QWidget* navigator, const InstalledProgram& program, const UninstallOutcome& outcome)
{
    if (outcome.isPlainSuccess()) {
        if (messenger != nullptr && messenger->isVisible()) {
            showTransientMessage(messenger, outcome.message, kUninstallNoticeMs);
        }
        return;
    }
    if (navigator == nullptr || !navigator->isVisible()) {
        return;
    }
    auto* dialog = new UninstallOutcomeDialog(programDisplayName(program), outcome, navigator->window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

QCoro::Task<void> uninstallFlow(QWidget* pageWidget, InstalledProgram program)
{
    QPointer<QWidget> page(pageWidget);
    AppContainer* container = containerOf(pageWidget);
    if (container == nullptr) {
        co_return;
    }
    UninstallPageNotifier& notifier = container->read(uninstallPageHolder);
    SystemQueryService& service = container->read(systemQueryServiceHolder);
    AppDatabase& database = container->read(appDatabaseHolder);
    const QByteArray icon = container->read(programIconCacheHolder).iconOf(program.id);

    const std::optional<RemovalConfirmation> confirmation = co_await confirmProgramRemoval(pageWidget, program, icon);
    if (!confirmation || !isShown(page)) {
        co_return;
    }
    // Taken now: the outcome is still shown when the page has changed meanwhile.
    QPointer<QWidget> window(page->window());

    const UninstallOutcome outcome = co_await notifier.uninstall(program, confirmation->silent);
    const QString shownName = programDisplayName(program);
    if (outcome.countsAsRemoved()) {
        QString scanText;
        if (isShown(page)) {
            try {
                // Named, not a default argument: GCC 12 destroys a temporary
                // passed to a coroutine inside co_await twice.
                LeftoverSafetyContext context;
                const LeftoverScanResult scan = co_await scanLeftoversForProgram(service, program, false, std::move(context));
                scanText = encodeLeftoverScan(scan);
                if (!scan.items.empty() && isShown(page)) {
                    co_await showLeftoversDialog(page, shownName, scan.items);
                }
            } catch (...) {
                // Not reported: the removal is still recorded, without its scan.
            }
        }
        recordQuietly(database, shownName, program.installLocation, program.publisher, program.registryKeyPath, scanText);
    }
    showUninstallOutcome(window, window, program, outcome);
}

QCoro::Task<void> forceRemoveFlow(QWidget* pageWidget, InstalledProgram program)
{
    QPointer<QWidget> page(pageWidget);
    AppContainer* container = containerOf(pageWidget);
    if (container == nullptr) {
        co_return;
    }
    QPointer<QWidget> window(pageWidget->window());
    const AppLocalizations& l = localizationOf(pageWidget);
    InstalledProgramsNotifier& programs = container->read(installedProgramsHolder);
    const std::optional<LeftoverScanResult> result = co_await container->read(uninstallPageHolder).scanForcedLeftovers(program);
    if (!isShown(page)) {
        co_return;
    }
    if (!result) {
        showTransientMessage(window, l.forcedScanFailed(), kUninstallNoticeMs);
        co_return;
    }
    if (!result->items.empty()) {
        QString shownName = programDisplayName(program);
        co_await showLeftoversDialog(page, std::move(shownName), result->items);
    } else {
        showTransientMessage(window, l.forcedNoneLeft(), kUninstallNoticeMs);
    }
    co_await programs.refreshQuietly();
}

} // namespace brenvik

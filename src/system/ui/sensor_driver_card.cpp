#include "system/ui/sensor_driver_card.h"

#include "system/sensor_driver_view.h"
#include "system/ui/question_dialog.h"
#include "ui_kit/ui/busy_button.h"
#include "ui_kit/ui/notice_card.h"
#include "ui_kit/ui/restart_as_admin_button.h"
#include "ui_kit/ui/screen_text.h"
#include "ui_kit/ui/transient_message.h"

#include <QVBoxLayout>

namespace brenvik {

namespace {

QWidget* actionWidget(const SensorDriverCardView& view, std::function<void()> onPress)
{
    switch (view.action) {
    case SensorCardAction::none:
        return nullptr;
    case SensorCardAction::restartAsAdmin:
        return new RestartAsAdminButton;
    case SensorCardAction::removeDriver:
    case SensorCardAction::installDriver:
        break;
    }
    const Icon icon = view.action == SensorCardAction::removeDriver ? Icon::deleteIcon : Icon::download;
    auto* button = new BusyButton(view.actionLabel, icon, std::move(onPress));
    button->setObjectName(QStringLiteral("sensorDriverAction"));
    button->setBusy(view.actionBusy);
    button->setEnabled(view.actionEnabled);
    return button;
}

Icon iconOf(SensorCardKind kind)
{
    return kind == SensorCardKind::installedByBrenvik ? Icon::warning : Icon::info;
}

} // namespace

SensorDriverCard::SensorDriverCard(
    SensorDriverNotifier& notifier, bool temperatureMissing, std::function<void()> onChanged, QWidget* parent)
    : QWidget(parent)
    , m_notifier(notifier)
    , m_temperatureMissing(temperatureMissing)
    , m_onChanged(std::move(onChanged))
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    connect(&m_notifier, &Holder::changed, this, &SensorDriverCard::rebuild);
    onLanguageChange(this, [this] { rebuild(); });
}

void SensorDriverCard::rebuild()
{
    if (m_shown != nullptr) {
        // The pressed button may still be inside its click.
        m_shown->hide();
        m_shown->deleteLater();
        m_shown = nullptr;
    }
    const std::optional<SensorDriverCardView> view
        = sensorDriverCardView(m_notifier.state(), m_temperatureMissing, localizationOf(this));
    setVisible(view.has_value());
    if (!view) {
        return;
    }
    const bool install = view->action == SensorCardAction::installDriver;
    QWidget* action = actionWidget(*view, [this, install] { onButton(install); });
    m_shown = new NoticeCard(QColor::fromRgba(view->accent), iconOf(view->kind), view->title, view->body, action, this);
    m_shown->setObjectName(QStringLiteral("sensorDriverNotice"));
    m_column->addWidget(m_shown);
}

void SensorDriverCard::onButton(bool install)
{
    if (!install) {
        runAction(false);
        return;
    }
    const AppLocalizations& l = localizationOf(this);
    const QuestionDialog::Texts texts { l.sensorDriverConfirmTitle(),
        { l.sensorDriverConfirmKernel(), l.sensorDriverConfirmAntiCheat(), l.sensorDriverConfirmRemoveStays() },
        l.systemDialogCancel(), l.sensorDriverConfirmInstall() };
    m_question = new QuestionDialog(texts, std::nullopt, 420, window());
    askQuestion(m_question, this, [this](std::optional<bool> answer) {
        if (answer.value_or(false)) {
            runAction(true);
        }
    });
}

QCoro::Task<void> SensorDriverCard::runAction(bool install)
{
    QPointer<SensorDriverCard> self(this);
    SensorDriverNotifier& notifier = m_notifier;
    // The screen's callback outlives the card: it runs even when the screen was left.
    const std::function<void()> onChanged = m_onChanged;
    PawnIoActions& actions = notifier.actions();
    const SensorDriverNotifier::Action action
        = install ? SensorDriverNotifier::Action([&actions] { return actions.install(); })
                  : SensorDriverNotifier::Action([&actions] { return actions.uninstall(); });
    const CpuTempDriverBusy busy = install ? CpuTempDriverBusy::installing : CpuTempDriverBusy::removing;
    const PawnIoActionResult result = co_await notifier.runAction(busy, action);
    if (onChanged) {
        onChanged();
    }
    if (self) {
        showTransientMessage(self, pawnIoActionResultText(result, install, localizationOf(self)));
    }
}

} // namespace brenvik

#include "system/ui/system_tools_card.h"

#include "system/firmware_reboot.h"
#include "system/ui/question_dialog.h"
#include "ui_kit/ui/icons.h"
#include "ui_kit/ui/screen_text.h"
#include "ui_kit/ui/transient_message.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace brenvik {

namespace {

constexpr QRgb kAmber = 0xFFF59E0B;
constexpr int kDialogBodyWidth = 420;

} // namespace

QuestionDialog* firmwareConfirmDialog(QWidget* parent)
{
    const AppLocalizations& l = localizationOf(parent);
    const QuestionDialog::Texts texts { l.goToFirmwareSettings(),
        { l.firmwareConfirmIntro(), l.firmwareConfirmScanLost(), l.firmwareConfirmSaveWork(),
            l.firmwareConfirmCannotVerify() },
        l.systemDialogCancel(), l.firmwareRestartButton() };
    return new QuestionDialog(texts, QColor::fromRgba(kAmber), kDialogBodyWidth, parent);
}

QuestionDialog* legacyFirmwareDialog(const QString& firmwareType, QWidget* parent)
{
    const AppLocalizations& l = localizationOf(parent);
    const QuestionDialog::Texts texts { l.legacyFirmwareTitle(), { firmwareFallbackText(firmwareType, l) }, QString(),
        l.legacyFirmwareGotIt() };
    return new QuestionDialog(texts, QColor::fromRgba(kAmber), kDialogBodyWidth, parent);
}

SystemToolsCard::SystemToolsCard(SystemQueryService& service, QString firmwareType, QWidget* parent)
    : QWidget(parent)
    , m_service(service)
    , m_firmwareType(std::move(firmwareType))
{
    setObjectName(QStringLiteral("systemToolsCard"));
    auto* frame = new QFrame(this);
    setSurface(frame, Surface::outlined);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    auto* icon = new IconView(Icon::construction, 22, frame);
    icon->setColor(ThemeColor::primary);
    header->addWidget(icon);
    auto* title = makeLabel(QString(), TextStyle::heading, frame);
    header->addWidget(title, 1);
    column->addLayout(header);

    m_button = new QPushButton(frame);
    m_button->setObjectName(QStringLiteral("firmwareButton"));
    setButtonIcon(m_button, Icon::settingsPower, ThemeColor::primary);
    connect(m_button, &QPushButton::clicked, this, &SystemToolsCard::openFirmwareSettings);
    column->addWidget(m_button, 0, Qt::AlignLeading);

    m_fallback = makeLabel(QString(), TextStyle::secondary, frame);
    m_fallback->setVisible(!isUefiFirmware(m_firmwareType));
    column->addWidget(m_fallback);

    onLanguageChange(this, [this, title] {
        title->setText(localizationOf(this).systemToolsTitle());
        refresh();
    });
}

void SystemToolsCard::refresh()
{
    const AppLocalizations& l = localizationOf(this);
    m_button->setText(m_busy ? l.firmwareScheduling() : l.goToFirmwareSettings());
    m_button->setEnabled(!m_busy);
    m_fallback->setText(firmwareFallbackText(m_firmwareType, l));
}

void SystemToolsCard::openFirmwareSettings()
{
    if (!isUefiFirmware(m_firmwareType)) {
        m_dialog = legacyFirmwareDialog(m_firmwareType, window());
        askQuestion(m_dialog, this, [](std::optional<bool>) { });
        return;
    }
    m_dialog = firmwareConfirmDialog(window());
    askQuestion(m_dialog, this, [this](std::optional<bool> answer) {
        if (answer.value_or(false)) {
            scheduleRestart();
        }
    });
}

QCoro::Task<void> SystemToolsCard::scheduleRestart()
{
    QPointer<SystemToolsCard> self(this);
    m_busy = true;
    refresh();
    const std::optional<RebootError> error = co_await rebootToFirmware(m_service);
    // Leaving the page while busy drops the answer.
    if (!self) {
        co_return;
    }
    m_busy = false;
    refresh();
    const AppLocalizations& l = localizationOf(this);
    showTransientMessage(this, error ? rebootErrorMessage(*error, l) : l.firmwareRestarting());
}

} // namespace brenvik

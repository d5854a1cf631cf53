#include "programs/ui/startup_programs_page.h"

#include "base/app_theme.h"
#include "programs/ui/list_card.h"
#include "system/elevation.h"
#include "system/ui/question_dialog.h"
#include "ui_kit/ui/notice_card.h"
#include "ui_kit/ui/toggle_switch.h"

#include <QPointer>

namespace brenvik {

namespace {

const QColor kSlate { 0x64, 0x74, 0x8B };
constexpr int kDialogBodyWidth = 420;

QString sourceLabel(StartupSource source, const AppLocalizations& l)
{
    return source == StartupSource::startupFolder ? l.startupSourceFolder() : l.startupSourceRegistryRun();
}

QString hiveLabel(StartupHive hive, const AppLocalizations& l)
{
    return hive == StartupHive::localMachine ? l.startupHiveAllUsers() : l.startupHiveCurrentUser();
}

QString itemName(const StartupItem& item, const AppLocalizations& l)
{
    return item.name.isEmpty() ? l.startupUnnamedItem() : item.name;
}

} // namespace

QuestionDialog* startupDisableDialog(const StartupItem& item, QWidget* parent)
{
    const AppLocalizations& l = localizationOf(parent);
    // The name is isolated so that a Latin name keeps its place in an Arabic sentence.
    const QString quoted = QStringLiteral("\u2068\"") + itemName(item, l) + QStringLiteral("\"\u2069");
    const QuestionDialog::Texts texts { l.startupDisableSystemWideTitle(), { quoted + l.startupDisableSystemWideText() },
        l.startupDialogCancel(), l.startupDialogDisable() };
    return new QuestionDialog(texts, std::nullopt, kDialogBodyWidth, parent);
}

void toggleStartupItem(QWidget* context, StartupItemsNotifier& notifier, const StartupItem& item)
{
    if (item.hive != StartupHive::localMachine || !item.enabled) {
        notifier.toggle(item);
        return;
    }
    QPointer<QWidget> page(context);
    askQuestion(startupDisableDialog(item, context->window()), context, [page, &notifier, item](std::optional<bool> answer) {
        if (answer.value_or(false) && page && page->isVisible()) {
            notifier.toggle(item);
        }
    });
}

StartupProgramsPage::StartupProgramsPage(AppContainer& container, QWidget* parent)
    : ProgramsPageFrame(&AppLocalizations::helpTitleStartup, HelpTopic::startup,
          [&container] { container.read(startupItemsHolder).rescan(); }, 16, parent)
    , m_holder(container.read(startupItemsHolder))
{
    connect(&m_holder, &Holder::changed, this, [this] { rebuild(); });
    rebuild();
}

QAbstractButton* StartupProgramsPage::switchOf(int index) const
{
    return m_cards.value(index) != nullptr ? m_cards[index]->findChild<QAbstractButton*>() : nullptr;
}

void StartupProgramsPage::rebuild()
{
    m_cards.clear();
    const AppLocalizations& l = localizationOf(this);
    const auto& state = m_holder.state();
    if (state.isLoading()) {
        showLoading(l.startupReading());
        return;
    }
    if (state.hasError()) {
        showFailure(state.error(), [this] { m_holder.rescan(); });
        return;
    }
    const bool elevated = isProcessElevated();
    QList<QWidget*> parts { new NoticeCard(kBrandColor, Icon::info, QString(), l.startupReversibleInfo()) };
    if (state.value().empty()) {
        ScreenLabel* none = makeLabel(l.startupNoneFound(), TextStyle::secondary);
        none->setAlignment(Qt::AlignCenter);
        parts << none;
    }
    for (const StartupItem& item : state.value()) {
        QWidget* trailing = nullptr;
        if (item.hive == StartupHive::localMachine && !elevated) {
            auto* sign = new IconView(Icon::adminPanelSettings, 24);
            sign->setColor(kSlate);
            sign->setToolTip(l.startupNeedsAdminTooltip());
            sign->setAccessibleName(l.startupNeedsAdminTooltip());
            trailing = sign;
        } else {
            auto* toggle = new ToggleSwitch;
            toggle->setChecked(item.enabled);
            toggle->setAccessibleName(itemName(item, l));
            connect(toggle, &QAbstractButton::clicked, this, [this, toggle, item] {
                // The switch shows the list; the list moves once the switch is decided.
                toggle->setChecked(item.enabled);
                toggleStartupItem(this, m_holder, item);
            });
            trailing = toggle;
        }
        // A command line keeps its own order inside an Arabic line.
        const QString command = QChar(0x2066) + item.command + QChar(0x2069);
        const QString subtitle = QStringList { sourceLabel(item.source, l), hiveLabel(item.hive, l), command }.join(QStringLiteral(" — "));
        auto* card = new ListCard({ std::nullopt, {}, itemName(item, l), subtitle, 2, trailing, true });
        m_cards << card;
        parts << card;
    }
    showContent(parts, 8);
}

} // namespace brenvik

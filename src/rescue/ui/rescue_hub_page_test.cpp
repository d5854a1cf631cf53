#include "rescue/ui/rescue_hub_page.h"

#include "base/app_localizations.h"
#include "rescue/rescue_backup_notifier.h"
#include "rescue/rescue_inventory.h"
#include "rescue/rescue_targets.h"
#include "rescue/restore_holders.h"
#include "rescue/ui/rescue_backup_cards.h"
#include "rescue/ui/rescue_restore_page.h"

#include <QAccessible>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

class SetBackupForHub final : public RescueBackupNotifier {
public:
    SetBackupForHub() : RescueBackupNotifier(RescueBackupEnvironment {}) {}
    using RescueBackupNotifier::publish;
};

// A restore holder that reads nothing.
std::unique_ptr<RescueRestoreNotifier> idleRestore(std::optional<DisplayDriverRestoreResult> handoff)
{
    return std::make_unique<RescueRestoreNotifier>(
        RescueRestoreServices {
            [](QString) -> QCoro::Task<RescuePackageInfo> { throw std::runtime_error("package folder not found"); },
            [](QString, std::function<void(RestoreProgress)>) -> QCoro::Task<WifiRestoreResult> { co_return WifiRestoreResult {}; },
            [](QString, std::function<void(RestoreProgress)>) -> QCoro::Task<DriverRestoreOutcome> {
                co_return DriverRestoreOutcome {};
            },
            [](QString) -> QCoro::Task<void> { co_return; },
            []() -> QCoro::Task<void> { co_return; },
            [](int) {},
        },
        true, std::move(handoff));
}

class RescueHubPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        applyLocale(QStringLiteral("en"));
        window.setProperty(kWindowLocaleProperty, QStringLiteral("en"));
        window.resize(1000, 900);
        container.overrideWith(rescueBackupHolder, [](AppContainer&) { return std::make_unique<SetBackupForHub>(); });
        container.overrideWith(rescueInventoryHolder, [](AppContainer&) {
            return std::make_unique<RescueInventoryNotifier>([]() -> QCoro::Task<RescueInventory> { co_return RescueInventory {}; });
        });
        container.overrideWith(rescueTargetListHolder, [](AppContainer&) {
            return std::make_unique<RescueTargetListNotifier>(
                []() -> QCoro::Task<std::vector<RescueTarget>> { co_return std::vector<RescueTarget> {}; });
        });
        container.overrideWith(rescueRestoreHolder, [this](AppContainer& c) {
            return idleRestore(c.read(rescueHandoffResultHolder).value());
        });
    }

    void TearDown() override
    {
        delete page;
        container.disposeAll();
        applyLocale(QStringLiteral("ar"));
    }

    RescueHubPage& show()
    {
        page = new RescueHubPage(container, &window);
        page->resize(window.size());
        window.show();
        return *page;
    }

    SetBackupForHub& backup() { return static_cast<SetBackupForHub&>(container.read(rescueBackupHolder)); }

    QWidget window;
    AppContainer container;
    RescueHubPage* page = nullptr;
};

TEST_F(RescueHubPageTest, TheSwitchChoosesTheModeWhichLastsAcrossVisits)
{
    RescueHubPage& hub = show();
    EXPECT_TRUE(hub.segment(RescueUiMode::backup)->isChecked()) << "no hand-off: backup";
    EXPECT_NE(qobject_cast<RescueBackupContent*>(hub.content()), nullptr);
    EXPECT_EQ(hub.segment(RescueUiMode::backup)->text(), QStringLiteral("Back up before formatting"));

    QTest::mouseClick(hub.segment(RescueUiMode::restore), Qt::LeftButton);
    EXPECT_EQ(container.read(rescueUiModeHolder).value(), RescueUiMode::restore);
    EXPECT_NE(qobject_cast<RescueRestorePage*>(hub.content()), nullptr);
    EXPECT_FALSE(hub.segment(RescueUiMode::backup)->isChecked());

    delete page;
    page = nullptr;
    RescueHubPage& again = show();
    EXPECT_TRUE(again.segment(RescueUiMode::restore)->isChecked()) << "the holder outlives the page";
    EXPECT_NE(qobject_cast<RescueRestorePage*>(again.content()), nullptr);
}

// An assistive tool's "Toggle" checks the segment without a click.
TEST_F(RescueHubPageTest, ASegmentToggledByAnAssistiveToolSwitchesTheMode)
{
    RescueHubPage& hub = show();
    QAccessibleInterface* restore = QAccessible::queryAccessibleInterface(hub.segment(RescueUiMode::restore));
    ASSERT_NE(restore, nullptr);
    ASSERT_NE(restore->actionInterface(), nullptr);
    restore->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(container.read(rescueUiModeHolder).value(), RescueUiMode::restore);
    EXPECT_NE(qobject_cast<RescueRestorePage*>(hub.content()), nullptr);
    EXPECT_FALSE(hub.segment(RescueUiMode::backup)->isChecked());
}

TEST_F(RescueHubPageTest, AHandoffResultOpensTheRestoreMode)
{
    DisplayDriverRestoreResult outcome;
    outcome.error = QStringLiteral("no_report");
    container.overrideWith(rescueHandoffResultHolder, [outcome](AppContainer&) {
        return std::make_unique<ValueHolder<std::optional<DisplayDriverRestoreResult>>>(outcome);
    });
    EXPECT_EQ(container.read(rescueUiModeHolder).value(), RescueUiMode::restore);
    EXPECT_EQ(toString(RescueUiMode::restore), QStringLiteral("RescueUiMode.restore"));
    RescueHubPage& hub = show();
    EXPECT_TRUE(hub.segment(RescueUiMode::restore)->isChecked());
    EXPECT_EQ(container.read(rescueRestoreHolder).state().displayResult, outcome);
}

TEST_F(RescueHubPageTest, StartANewBackupShowsOnlyAfterAFinishedRun)
{
    RescueHubPage& hub = show();
    EXPECT_TRUE(hub.newBackupButton()->isHidden());
    RescueBackupState done = backup().state();
    done.phase = RescuePhase::done;
    done.destination = QStringLiteral("E:\\");
    backup().publish(done);
    EXPECT_FALSE(hub.newBackupButton()->isHidden());
    EXPECT_EQ(hub.newBackupButton()->text(), QStringLiteral("Start a new backup"));

    QTest::mouseClick(hub.segment(RescueUiMode::restore), Qt::LeftButton);
    EXPECT_TRUE(hub.newBackupButton()->isHidden()) << "only in backup mode";
    QTest::mouseClick(hub.segment(RescueUiMode::backup), Qt::LeftButton);
    QTest::mouseClick(hub.newBackupButton(), Qt::LeftButton);
    EXPECT_EQ(backup().state().phase, RescuePhase::idle);
    EXPECT_EQ(backup().state().destination, QStringLiteral("E:\\")) << "the destination is kept";
    EXPECT_TRUE(hub.newBackupButton()->isHidden());
}

} // namespace
} // namespace brenvik

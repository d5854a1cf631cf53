#include "rescue/ui/rescue_backup_cards.h"

#include "base/app_localizations.h"
#include "base/formatters.h"
#include "system/completion.h"
#include "system/probe_errors.h"
#include "ui_kit/ui/check_box.h"
#include "ui_kit/ui/labelled_progress_bar.h"
#include "ui_kit/ui/message_banner.h"
#include "ui_kit/ui/screen_text.h"
#include "ui_kit/ui/status_chip.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

// A backup holder whose state the test sets.
class SetBackupForCards final : public RescueBackupNotifier {
public:
    SetBackupForCards() : RescueBackupNotifier(onDriveC()) {}
    using RescueBackupNotifier::publish;

private:
    static RescueBackupEnvironment onDriveC()
    {
        RescueBackupEnvironment environment;
        environment.systemDrive = [] { return QStringLiteral("C:"); };
        return environment;
    }
};

RescueTarget usb(const char* letter)
{
    return { .driveLetter = QString::fromLatin1(letter), .label = QString(), .removable = true, .freeBytes = 8'000'000'000 };
}

// A window in English holding the backup content; the target list arrives
// when the test says so.
class RescueBackupCardsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        applyLocale(QStringLiteral("en"));
        window.setProperty(kWindowLocaleProperty, QStringLiteral("en"));
        window.resize(900, 1400);
        container.overrideWith(rescueBackupHolder, [](AppContainer&) { return std::make_unique<SetBackupForCards>(); });
        container.overrideWith(rescueInventoryHolder, [](AppContainer&) {
            return std::make_unique<RescueInventoryNotifier>([]() -> QCoro::Task<RescueInventory> { co_return RescueInventory {}; });
        });
        container.overrideWith(rescueTargetListHolder, [this](AppContainer&) {
            return std::make_unique<RescueTargetListNotifier>([this]() -> QCoro::Task<std::vector<RescueTarget>> {
                co_return co_await targets->wait();
            });
        });
    }

    void TearDown() override
    {
        delete content;
        container.disposeAll();
        applyLocale(QStringLiteral("ar"));
    }

    RescueBackupContent& show()
    {
        content = new RescueBackupContent(container, &window);
        content->resize(880, 1380);
        window.show();
        return *content;
    }

    void arrive(std::vector<RescueTarget> list)
    {
        targets->complete(std::move(list));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    SetBackupForCards& backup() { return static_cast<SetBackupForCards&>(container.read(rescueBackupHolder)); }

    QString badgeOf(RescueDestinationCard& card) { return card.badge()->label(); }

    QWidget window;
    AppContainer container;
    std::shared_ptr<Completion<std::vector<RescueTarget>>> targets = std::make_shared<Completion<std::vector<RescueTarget>>>();
    RescueBackupContent* content = nullptr;
};

TEST_F(RescueBackupCardsTest, TypedPathIsNormalisedAtOnceAndTheBadgeFollowsIt)
{
    RescueDestinationCard& card = *show().destinationCard();
    struct Case {
        const char* typed;
        const char* shown;
        const char* badge;
    };
    const Case cases[] = {
        { " e:/Backups ", "e:\\Backups", "Ready" },
        { "C:\\Rescue", "C:\\Rescue", "Choose a folder" },
        { "E:", "E:", "Choose a folder" },
        { "", "", "Choose a folder" },
    };
    for (const Case& c : cases) {
        card.pathField()->selectAll();
        QTest::keyClick(card.pathField(), Qt::Key_Delete);
        QTest::keyClicks(card.pathField(), QString::fromLatin1(c.typed));
        EXPECT_EQ(card.pathField()->text(), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_EQ(backup().state().destination, QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_EQ(badgeOf(card), QString::fromLatin1(c.badge)) << c.typed;
    }
}

TEST_F(RescueBackupCardsTest, TheFirstUsbDriveIsChosenOnlyForAnEmptyField)
{
    RescueDestinationCard& card = *show().destinationCard();
    arrive({ RescueTarget { .driveLetter = QStringLiteral("D:"), .label = QStringLiteral("Data"), .freeBytes = 5 }, usb("E:"), usb("F:") });
    EXPECT_EQ(card.pathField()->text(), QStringLiteral("E:\\"));
    ASSERT_EQ(card.chips().size(), 3);
    EXPECT_EQ(card.chips()[0]->text(), QStringLiteral("D: · Local disk · Data · ") + formatByteSize(5) + QStringLiteral(" free"));
    EXPECT_EQ(card.chips()[1]->text(), QStringLiteral("E: · USB drive · ") + formatByteSize(8'000'000'000) + QStringLiteral(" free"));
    card.chips()[2]->click();
    EXPECT_EQ(card.pathField()->text(), QStringLiteral("F:\\Brenvik"));
    EXPECT_EQ(backup().state().destination, QStringLiteral("F:\\Brenvik"));
}

TEST_F(RescueBackupCardsTest, ATypedPathIsKeptWhenTheDrivesArrive)
{
    RescueDestinationCard& card = *show().destinationCard();
    card.setPath(QStringLiteral("G:\\Saves"));
    arrive({ usb("E:") });
    EXPECT_EQ(card.pathField()->text(), QStringLiteral("G:\\Saves"));
}

TEST_F(RescueBackupCardsTest, NoSuitableDriveAndAFailedListLeaveThePathToTheHand)
{
    RescueDestinationCard& card = *show().destinationCard();
    arrive({});
    ASSERT_NE(card.noTargetsLabel(), nullptr);
    EXPECT_EQ(card.noTargetsLabel()->screenText(), QStringLiteral("No suitable drives — enter the USB drive path manually below."));
    EXPECT_TRUE(card.chips().isEmpty());
    EXPECT_TRUE(card.pathField()->isEnabled());
}

TEST_F(RescueBackupCardsTest, ATargetFailureShowsAsACompactBanner)
{
    RescueDestinationCard& card = *show().destinationCard();
    targets->fail(std::make_exception_ptr(PowerShellException("Access is denied.")));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(card.findChildren<MessageBanner*>().size(), 1);
    EXPECT_TRUE(card.pathField()->isEnabled());
}

TEST_F(RescueBackupCardsTest, APartitionBesideWindowsIsWarnedAbout)
{
    RescueDestinationCard& card = *show().destinationCard();
    arrive({ RescueTarget { .driveLetter = QStringLiteral("D:"), .label = QStringLiteral("Data"), .freeBytes = 5, .sameDiskAsSystem = true } });
    EXPECT_FALSE(card.sameDiskWarning()->isVisibleTo(&card));
    card.setPath(QStringLiteral("d:\\Backups"));
    EXPECT_TRUE(card.sameDiskWarning()->isVisibleTo(&card));
    EXPECT_TRUE(card.sameDiskWarning()->screenText().startsWith(QStringLiteral("D: is a partition on the same physical disk")));
}

TEST_F(RescueBackupCardsTest, BrowseStartsBesideTheTypedFolderAndTakesTheChoice)
{
    RescueDestinationCard& card = *show().destinationCard();
    QString asked = QStringLiteral("unset");
    std::optional<QString> answer = QStringLiteral("E:/Saves/Shop");
    card.setFolderPicker([&](QWidget*, const QString& title, const QString& start) {
        EXPECT_EQ(title, QStringLiteral("Choose a destination (USB drive or external disk)"));
        asked = start;
        return answer;
    });
    card.setPath(QStringLiteral("Q:\\Nowhere\\x"));
    card.browseButton()->click();
    EXPECT_EQ(asked, QString()) << "a parent that does not exist opens the default folder";
    EXPECT_EQ(card.pathField()->text(), QStringLiteral("E:\\Saves\\Shop"));
    answer.reset();
    card.browseButton()->click();
    EXPECT_EQ(card.pathField()->text(), QStringLiteral("E:\\Saves\\Shop")) << "cancelling changes nothing";
}

TEST_F(RescueBackupCardsTest, OnlyTheDocumentsSelectedCannotStart)
{
    RescueBackupContent& shown = show();
    RescueStepsCard& steps = *shown.stepsCard();
    EXPECT_EQ(steps.badge()->label(), QStringLiteral("5/5"));
    EXPECT_EQ(shown.runCard()->startButton()->text(), QStringLiteral("Start full backup (5 steps)"));
    EXPECT_FALSE(shown.runCard()->destinationHint()->isHidden());
    shown.destinationCard()->setPath(QStringLiteral("E:\\"));
    EXPECT_TRUE(shown.runCard()->destinationHint()->isHidden());
    for (const RescueStepId step : { RescueStepId::wifi, RescueStepId::drivers, RescueStepId::browsers, RescueStepId::apps }) {
        steps.checkBox(step)->box()->click();
    }
    EXPECT_FALSE(steps.checkBox(RescueStepId::docs)->isEnabled());
    EXPECT_TRUE(steps.checkBox(RescueStepId::docs)->isChecked());
    EXPECT_EQ(steps.badge()->label(), QStringLiteral("1/5"));
    EXPECT_EQ(shown.runCard()->startButton()->text(), QStringLiteral("Start backup (1 selected steps)"));
    shown.runCard()->startButton()->click();
    const auto* notice = window.findChild<QLabel*>(QStringLiteral("transientMessage"));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(static_cast<const ScreenLabel*>(notice)->screenText(),
        QStringLiteral("No steps selected — enable at least one item besides the documents"));
    EXPECT_EQ(backup().state().phase, RescuePhase::idle);
}

TEST_F(RescueBackupCardsTest, TheSystemDriveErrorShowsInTheRunCard)
{
    RescueBackupContent& shown = show();
    shown.destinationCard()->setPath(QStringLiteral("C:\\Rescue"));
    EXPECT_EQ(badgeOf(*shown.destinationCard()), QStringLiteral("Choose a folder"));
    shown.runCard()->startButton()->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown.runCard()->errorLabel()->isHidden());
    EXPECT_EQ(shown.runCard()->errorLabel()->screenText(),
        QStringLiteral("Can't save to C: — it's the system drive that will be formatted. Choose a USB drive or external disk."));
}

TEST_F(RescueBackupCardsTest, DuringARunEveryControlIsLockedAndTheRowsShowTheirState)
{
    RescueBackupContent& shown = show();
    RescueBackupState running;
    running.phase = RescuePhase::running;
    running.destination = QStringLiteral("E:\\");
    running.steps = initialStepRows(running.selected);
    running.steps = setStepRow(running.steps, RescueStepId::wifi, StepStatus::done, QStringLiteral("3 items"),
        QStringLiteral("1 secured network was exported without its password (Cafe)"));
    running.steps = setStepRow(running.steps, RescueStepId::drivers, StepStatus::running);
    backup().publish(running);

    for (const RescueStepId step : kAllRescueSteps) {
        EXPECT_FALSE(shown.stepsCard()->checkBox(step)->isEnabled()) << toString(step).toStdString();
    }
    EXPECT_FALSE(shown.destinationCard()->pathField()->isEnabled());
    EXPECT_FALSE(shown.destinationCard()->browseButton()->isEnabled());
    EXPECT_FALSE(shown.runCard()->startButton()->isEnabled());
    EXPECT_EQ(shown.runCard()->startButton()->text(), QStringLiteral("Saving… do not close the app"));
    EXPECT_FALSE(shown.runCard()->progressBar()->isHidden());
    const QList<RescueStepRowView*> rows = shown.runCard()->rowViews();
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0]->statusText(), QStringLiteral("3 items"));
    EXPECT_EQ(rows[0]->warningText(), QStringLiteral("1 secured network was exported without its password (Cafe)"));
    EXPECT_EQ(rows[1]->statusText(), QStringLiteral("Running…"));
    EXPECT_EQ(rows[2]->statusText(), QStringLiteral("Waiting"));
    EXPECT_TRUE(shown.completeCard()->isHidden());
}

TEST_F(RescueBackupCardsTest, AFinishedRunShowsThePackage)
{
    RescueBackupContent& shown = show();
    RescueBackupState done;
    done.phase = RescuePhase::done;
    done.destination = QStringLiteral("E:\\");
    done.steps = initialStepRows(done.selected);
    done.result = RescueBackupResult { .bytes = 2048, .files = 1, .path = QStringLiteral("E:\\Brenvik_Rescue_20261217_2140") };
    backup().publish(done);
    EXPECT_FALSE(shown.completeCard()->isHidden());
    EXPECT_EQ(shown.completeCard()->title()->screenText(), QStringLiteral("Package complete (1 file · 2.0 KB)"));
    EXPECT_EQ(shown.completeCard()->pathLabel()->text(), QStringLiteral("E:\\Brenvik_Rescue_20261217_2140"));
    EXPECT_EQ(shown.runCard()->startButton()->text(), QStringLiteral("Done — press ↺ to start over"));
    EXPECT_FALSE(shown.runCard()->startButton()->isEnabled());
    backup().reset();
    EXPECT_TRUE(shown.completeCard()->isHidden());
}

} // namespace
} // namespace brenvik

#include "rescue/rescue_backup_texts.h"

#include "base/formatters.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

constexpr std::int64_t kMiB = 1024 * 1024;

RescueEstimate withDriverBytes(std::int64_t bytes)
{
    RescueEstimate estimate;
    estimate.driversBytes = bytes;
    return estimate;
}

RescueStepRow rowOf(StepStatus status, std::optional<QString> message = std::nullopt, bool notSelected = false)
{
    RescueStepRow row;
    row.status = status;
    row.message = std::move(message);
    row.notSelected = notSelected;
    return row;
}

RescueBackupState runningState(std::vector<std::pair<RescueStepId, StepStatus>> statuses)
{
    RescueBackupState state;
    state.phase = RescuePhase::running;
    state.steps = initialStepRows(state.selected);
    for (const auto& [step, status] : statuses) {
        state.steps = setStepRow(state.steps, step, status);
    }
    return state;
}

TEST(RescueProgress, FractionWeighsStepsByTheirEstimate)
{
    const RescueEstimate estimate { .driveLetter = QStringLiteral("E:"), .freeBytes = -1, .driversBytes = 640 * kMiB,
        .wifiBytes = 4096, .browsersBytes = 0, .appsBytes = 0, .docsBytes = 0 };
    struct Case {
        const char* name;
        RescueBackupState state;
        std::optional<double> fraction;
    };
    RescueBackupState noEstimate = runningState({ { RescueStepId::wifi, StepStatus::done }, { RescueStepId::drivers, StepStatus::running } });
    RescueBackupState weighed = noEstimate;
    weighed.estimate = estimate;
    // Drivers weigh 640 MiB, each other step the 64 MiB floor: 896 MiB in all.
    RescueBackupState driversHalfWay = weighed;
    driversHalfWay.driversBytesWritten = 320 * kMiB;
    RescueBackupState driversOverrun = weighed;
    driversOverrun.driversBytesWritten = 2000 * kMiB;
    RescueBackupState allPending = runningState({});
    RescueBackupState doneWithResult = runningState({});
    doneWithResult.phase = RescuePhase::done;
    doneWithResult.result = RescueBackupResult { .bytes = 1, .files = 1, .path = QStringLiteral("E:\\x") };
    RescueBackupState doneWithoutResult = doneWithResult;
    doneWithoutResult.result.reset();
    RescueBackupState skippedOnly = runningState({});
    skippedOnly.selected = { RescueStepId::docs };
    skippedOnly.steps = initialStepRows(skippedOnly.selected);
    skippedOnly.steps = setStepRow(skippedOnly.steps, RescueStepId::docs, StepStatus::running);
    const Case cases[] = {
        { "without an estimate every step weighs 1", noEstimate, 1.0 / 5 },
        { "with an estimate", weighed, 64.0 / 896 },
        { "drivers count their bytes", driversHalfWay, (64.0 + 320) / 896 },
        { "drivers never count past 99 %", driversOverrun, (64.0 + 640 * 0.99) / 896 },
        { "nothing started moves", allPending, std::nullopt },
        { "done with a result is full", doneWithResult, 1.0 },
        { "done without a result moves", doneWithoutResult, std::nullopt },
        { "only docs running", skippedOnly, 0.0 },
        { "no rows", RescueBackupState {}, std::nullopt },
    };
    for (const Case& c : cases) {
        const std::optional<double> fraction = rescueProgressFraction(c.state);
        ASSERT_EQ(fraction.has_value(), c.fraction.has_value()) << c.name;
        if (fraction) {
            EXPECT_NEAR(*fraction, *c.fraction, 1e-9) << c.name;
        }
    }
}

TEST(RescueProgress, TextNamesTheRunningStepAndTheDriverBytes)
{
    const EnglishLocalizations en;
    RescueBackupState state = runningState({});
    EXPECT_EQ(rescueProgressText(state, en), QStringLiteral("Preparing and measuring the package size…"));
    state = runningState({ { RescueStepId::wifi, StepStatus::running } });
    EXPECT_EQ(rescueProgressText(state, en), QStringLiteral("Wi-Fi networks and passwords"));
    state = runningState({ { RescueStepId::drivers, StepStatus::running } });
    EXPECT_EQ(rescueProgressText(state, en), QStringLiteral("Third-party drivers"));
    state.driversBytesWritten = 3 * kMiB;
    EXPECT_EQ(rescueProgressText(state, en), QStringLiteral("Third-party drivers · ") + formatByteSize(3 * kMiB));
    state.estimate = withDriverBytes(0);
    EXPECT_EQ(rescueProgressText(state, en), QStringLiteral("Third-party drivers · ") + formatByteSize(3 * kMiB));
    state.estimate = withDriverBytes(10 * kMiB);
    EXPECT_EQ(rescueProgressText(state, en), QStringLiteral("Third-party drivers · 3.0 MB of 10.0 MB"));
    state.phase = RescuePhase::done;
    EXPECT_EQ(rescueProgressText(state, en), QStringLiteral("Done"));
}

TEST(RescueStartButton, LabelAndProblemFollowTheSelection)
{
    const EnglishLocalizations en;
    RescueBackupState state;
    EXPECT_EQ(rescueStartLabel(state, en), QStringLiteral("Start full backup (5 steps)"));
    EXPECT_EQ(rescueStartProblem(state, en), QStringLiteral("Choose a destination first (USB drive or external disk)"));
    state.destination = QStringLiteral("  ");
    EXPECT_EQ(rescueStartProblem(state, en), QStringLiteral("Choose a destination first (USB drive or external disk)"));
    state.destination = QStringLiteral("E:");
    EXPECT_EQ(rescueStartProblem(state, en), std::nullopt);
    state.selected = { RescueStepId::docs };
    EXPECT_EQ(rescueStartLabel(state, en), QStringLiteral("Start backup (1 selected steps)"));
    EXPECT_EQ(rescueStartProblem(state, en),
        QStringLiteral("No steps selected — enable at least one item besides the documents"));
    state.selected = { RescueStepId::apps };
    EXPECT_EQ(rescueStartLabel(state, en), QStringLiteral("Start backup (2 selected steps)"));
    EXPECT_EQ(rescueStartProblem(state, en), std::nullopt);
    state.phase = RescuePhase::running;
    EXPECT_EQ(rescueStartLabel(state, en), QStringLiteral("Saving… do not close the app"));
    state.phase = RescuePhase::done;
    EXPECT_EQ(rescueStartLabel(state, en), QStringLiteral("Done — press ↺ to start over"));
}

TEST(RescueStepRowText, StatusWordsAndMessages)
{
    const EnglishLocalizations en;
    struct Case {
        RescueStepRow row;
        const char* text;
    };
    const Case cases[] = {
        { rowOf(StepStatus::pending), "Waiting" },
        { rowOf(StepStatus::running, QStringLiteral("x")), "Running…" },
        { rowOf(StepStatus::done), "Done" },
        { rowOf(StepStatus::done, QStringLiteral("3 items")), "3 items" },
        { rowOf(StepStatus::failed), "Failed" },
        { rowOf(StepStatus::failed, QStringLiteral("No networks were exported")), "No networks were exported" },
        { rowOf(StepStatus::skipped, QStringLiteral("Nothing to save"), true), "Not selected" },
        { rowOf(StepStatus::skipped, QStringLiteral("Nothing to save")), "Nothing to save" },
        { rowOf(StepStatus::skipped), "Skipped" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rescueStepStatusText(c.row, en), QString::fromUtf8(c.text));
    }
}

TEST(RescueDestinationTexts, ChipsSameDiskWarningAndTheAutomaticChoice)
{
    const EnglishLocalizations en;
    const RescueTarget usb { QStringLiteral("E:"), QString(), true, false, 2048, false };
    const RescueTarget data { QStringLiteral("D:"), QStringLiteral("Data"), false, false, 0, true };
    const RescueTarget usb2 { QStringLiteral("F:"), QString(), true, false, 0, false };
    EXPECT_EQ(rescueTargetChipText(usb, en), QStringLiteral("E: · USB drive · 2.0 KB free"));
    EXPECT_EQ(rescueTargetChipText(data, en), QStringLiteral("D: · Local disk · Data · 0 B free"));

    const std::vector<RescueTarget> targets { data, usb, usb2 };
    EXPECT_EQ(rescueSameDiskDrive(QStringLiteral(" d:\\Backups"), targets), QStringLiteral("D:"));
    EXPECT_EQ(rescueSameDiskDrive(QStringLiteral("E:\\Backups"), targets), std::nullopt);
    EXPECT_EQ(rescueSameDiskDrive(QStringLiteral("d"), targets), std::nullopt);
    EXPECT_EQ(rescueAutomaticDestination(targets), QStringLiteral("E:\\"));
    EXPECT_EQ(rescueAutomaticDestination({ data }), std::nullopt);

    EXPECT_EQ(normaliseRescuePath(QStringLiteral(" e:/Backups ")), QStringLiteral("e:\\Backups"));
}

TEST(RescueDestinationTexts, CompleteTitleCountsFiles)
{
    const EnglishLocalizations en;
    EXPECT_EQ(rescuePackageCompleteTitle({ .bytes = 2048, .files = 1, .path = QString() }, en), QStringLiteral("Package complete (1 file · 2.0 KB)"));
    EXPECT_EQ(rescuePackageCompleteTitle({ .bytes = 0, .files = 12, .path = QString() }, en), QStringLiteral("Package complete (12 files · 0 B)"));
}

} // namespace
} // namespace brenvik

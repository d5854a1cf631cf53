#include "rescue/rescue_backup_rules.h"

#include "system/file_layer_test_support.h"

#include <gtest/gtest.h>


namespace brenvik {
namespace {

RescueEstimate estimateOf(std::int64_t wifi, std::int64_t drivers, std::int64_t browsers, std::int64_t apps,
    std::int64_t docs, std::int64_t free = -1)
{
    return RescueEstimate { .driveLetter = QStringLiteral("E:"), .freeBytes = free, .driversBytes = drivers,
        .wifiBytes = wifi, .browsersBytes = browsers, .appsBytes = apps, .docsBytes = docs };
}

TEST(RescueSpaceRule, NeedIsTotalPlusFivePercentWithSixteenMebibytesAtLeast)
{
    const RescueStepSelection docsOnly { RescueStepId::docs };
    struct Case {
        const char* name;
        RescueEstimate estimate;
        RescueStepSelection selection;
        std::int64_t need;
    };
    const Case cases[] = {
        { "small total gets the 16 MiB floor", estimateOf(0, 0, 0, 0, 104'857'600), docsOnly, 121'634'816 },
        { "large total gets 5 %", estimateOf(0, 0, 0, 0, 1'073'741'824), docsOnly, 1'127'428'915 },
        { "five-step mix", estimateOf(1'000, 100'000'000, 4'000'000, 600'000, 10'000), allRescueSteps(), 121'388'216 },
        { "unselected drivers leave the need",
            estimateOf(1'000, 100'000'000, 4'000'000, 600'000, 10'000),
            { RescueStepId::wifi, RescueStepId::browsers, RescueStepId::apps },
            4'611'000 + 16'777'216 },
        { "docs count even when missing from the selection", estimateOf(0, 0, 0, 0, 10), {}, 10 + 16'777'216 },
        // 0.05 × 335,544,330 = 16,777,216.5: the half rounds up.
        { "half rounds away from zero", estimateOf(0, 0, 0, 0, 335'544'330), docsOnly, 335'544'330 + 16'777'217 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rescueNeededBytes(c.estimate, c.selection), c.need) << c.name;
    }
}

TEST(RescueSpaceRule, FreeSpaceAtTheNeedFitsAndOneByteLessDoesNot)
{
    const RescueStepSelection all = allRescueSteps();
    const std::int64_t need = 121'388'216;
    const RescueEstimate base = estimateOf(1'000, 100'000'000, 4'000'000, 600'000, 10'000);
    const std::pair<std::int64_t, bool> cases[] = { { -1, true }, { need, true }, { need - 1, false }, { 0, false } };
    for (const auto& [free, fits] : cases) {
        RescueEstimate estimate = base;
        estimate.freeBytes = free;
        EXPECT_EQ(rescueEstimateFits(estimate, all), fits) << free;
    }
}

TEST(RescueSystemDrive, RefusesOnlyTheSystemDriveLetter)
{
    struct Case {
        QString destination;
        QString systemDrive;
        std::optional<QString> refused;
    };
    const Case cases[] = {
        { QStringLiteral("c:\\backup"), QStringLiteral("C:"), QStringLiteral("C:") },
        { QStringLiteral("D:\\backup"), QStringLiteral("C:"), std::nullopt },
        { QStringLiteral("\\\\server\\share"), QStringLiteral("C:"), std::nullopt },
        { QStringLiteral("C:"), QStringLiteral(" c "), QStringLiteral("C:") },
        { QStringLiteral("C"), QStringLiteral("C:"), std::nullopt },
        { QStringLiteral("CC\\x"), QStringLiteral("C:"), std::nullopt },
        { QStringLiteral("C:\\x"), QStringLiteral("CD:"), std::nullopt },
        { QStringLiteral("C:\\x"), QStringLiteral(""), std::nullopt },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(systemDriveOf(c.destination, c.systemDrive), c.refused) << c.destination.toStdString();
    }
}

TEST(RescueSystemDrive, DestinationReadyNeedsThreeCharactersOffTheSystemDrive)
{
    const std::pair<QString, bool> cases[] = {
        { QStringLiteral("E:\\"), true },
        { QStringLiteral("e:\\Backups"), true },
        { QStringLiteral("E:"), false },
        { QStringLiteral("C:\\Rescue"), false },
        { QStringLiteral("\\\\nas\\x"), false },
        { QString(), false },
    };
    for (const auto& [destination, ready] : cases) {
        EXPECT_EQ(isRescueDestinationReady(destination, QStringLiteral("C:")), ready) << destination.toStdString();
    }
}

TEST(RescueStepRows, UnselectedStepsAreSkippedAndDocsAlwaysRun)
{
    const std::vector<RescueStepRow> rows = initialStepRows({ RescueStepId::drivers });
    ASSERT_EQ(rows.size(), 5u);
    const StepStatus expected[] = { StepStatus::skipped, StepStatus::pending, StepStatus::skipped, StepStatus::skipped,
        StepStatus::pending };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].step, kAllRescueSteps[i]);
        EXPECT_EQ(rows[i].status, expected[i]) << i;
        EXPECT_EQ(rows[i].notSelected, expected[i] == StepStatus::skipped) << i;
    }
    EXPECT_EQ(rescueOrderedSteps({ RescueStepId::apps, RescueStepId::wifi }),
        (std::vector { RescueStepId::wifi, RescueStepId::apps, RescueStepId::docs }));
}

TEST(RescueStepRows, SetStepRowKeepsMessageAndWarningUnlessGiven)
{
    std::vector<RescueStepRow> rows = initialStepRows(allRescueSteps());
    rows = setStepRow(rows, RescueStepId::wifi, StepStatus::done, QStringLiteral("3 items"), QStringLiteral("careful"));
    rows = setStepRow(rows, RescueStepId::wifi, StepStatus::failed);
    EXPECT_EQ(rows[0].status, StepStatus::failed);
    EXPECT_EQ(rows[0].message, QStringLiteral("3 items"));
    EXPECT_EQ(rows[0].warning, QStringLiteral("careful"));
    EXPECT_EQ(rows[1], initialStepRows(allRescueSteps())[1]);
}

class RescuePackageCount : public testing::SandboxTest {};

TEST_F(RescuePackageCount, CountsEveryFileBelowTheFolderAndEndsQuietlyAtAFileSystemError)
{
    put(QStringLiteral("D:\\P\\a.txt"), QByteArray(10, 'a'));
    put(QStringLiteral("D:\\P\\wifi\\b.xml.bvx"), QByteArray(32, 'b'));
    put(QStringLiteral("D:\\P\\drivers\\x\\y\\z.inf.bvx"), QByteArray(40, 'c'));
    makeLink(QStringLiteral("D:\\P\\elsewhere"), QStringLiteral("D:\\Big"));
    put(QStringLiteral("D:\\Big\\huge.bin"), QByteArray(1000, 'd'));
    SystemFileLayer files;
    EXPECT_EQ(countPackageFiles(files, QStringLiteral("D:\\P")), (PackageFileCount { .files = 3, .bytes = 82 }));
    EXPECT_EQ(countPackageFiles(files, QStringLiteral("D:\\Gone")), PackageFileCount {});

    testing::FaultyFileLayer faulty(std::make_shared<SystemFileLayer>());
    faulty.inject(testing::FileFault(FileOperation::list, win32::fileError::accessDenied, QStringLiteral("drivers")));
    const PackageFileCount partial = countPackageFiles(faulty, QStringLiteral("D:\\P"));
    EXPECT_LT(partial.files, 3);
}

} // namespace
} // namespace brenvik

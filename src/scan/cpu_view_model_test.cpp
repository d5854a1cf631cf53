#include "scan/cpu_view_model.h"

#include "scan/scan_test_support.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using testing::kEnglish;

const QString kShown = QStringLiteral("Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz");
const QString kActual = QStringLiteral("Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz");

CpuInfo cpu(std::optional<bool> matches, const QString& brand, bool virtualMachine)
{
    CpuInfo c;
    c.name = kShown;
    c.cpuidBrand = brand;
    c.identityMatches = matches;
    c.isVirtualMachine = virtualMachine;
    return c;
}

TEST(CpuViewModel, IdentityCardByCase)
{
    const struct {
        const char* name;
        CpuInfo cpu;
        CpuIdentityCase identityCase;
        QColor color;
        const char* title;
        const char* chip;
        bool showsNames;
    } cases[] = {
        {"match", cpu(true, kShown, false), CpuIdentityCase::matches, QColor(0x16, 0xA3, 0x4A), "Identity matches — trusted",
         "Match", true},
        {"mismatch", cpu(false, kActual, false), CpuIdentityCase::mismatch, QColor(0xDC, 0x26, 0x26),
         "Warning: the CPU name may have been edited", "Mismatch", true},
        {"virtual, brand unread", cpu(std::nullopt, QString(), true), CpuIdentityCase::virtualMachine,
         QColor(0x64, 0x74, 0x8B), "Inconclusive — the system is running in a virtual machine", "Undetermined", false},
        {"virtual, brand read", cpu(std::nullopt, kShown, true), CpuIdentityCase::virtualMachine, QColor(0x64, 0x74, 0x8B),
         "Inconclusive — the system is running in a virtual machine", "Undetermined", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<CpuIdentityCard> card = cpuIdentityCard(c.cpu, kEnglish);
        ASSERT_TRUE(card.has_value());
        EXPECT_EQ(card->identityCase, c.identityCase);
        EXPECT_EQ(card->color, c.color);
        EXPECT_EQ(card->title, QString::fromUtf8(c.title));
        EXPECT_EQ(card->chip, QString::fromUtf8(c.chip));
        EXPECT_EQ(card->showsNames, c.showsNames);
    }
    const std::optional<CpuIdentityCard> mismatch = cpuIdentityCard(cpu(false, kActual, false), kEnglish);
    EXPECT_EQ(mismatch->reportedName, kShown);
    EXPECT_EQ(mismatch->hardwareName, kActual);
    EXPECT_TRUE(mismatch->text.startsWith(QStringLiteral("Windows shows a different name")));
}

TEST(CpuViewModel, NoIdentityCardWhenAPhysicalMachinesBrandWasNotRead)
{
    EXPECT_EQ(cpuIdentityCard(cpu(std::nullopt, QString(), false), kEnglish), std::nullopt);
}

TEST(CpuViewModel, ReportedNameIsADashWhenWindowsGaveNone)
{
    CpuInfo c = cpu(false, kActual, false);
    c.name.clear();
    EXPECT_EQ(cpuIdentityCard(c, kEnglish)->reportedName, QStringLiteral("-"));
    EXPECT_EQ(cpuDetails(c, kEnglish).rows[0].value, QStringLiteral("Unknown"));
}

TEST(CpuViewModel, RowsWithMissingFiguresShowDashes)
{
    CpuInfo c = cpu(true, kShown, false);
    c.cores = 4;
    c.logicalProcessors = 0;
    c.nominalClockMhz = 1900;
    c.liveClock = std::nullopt;
    c.l2CacheKb = 0;
    c.l3CacheKb = 8192;
    const CpuDetails details = cpuDetails(c, kEnglish);
    QStringList values;
    for (const auto& row : details.rows) {
        values << row.label + QStringLiteral(": ") + row.value;
    }
    EXPECT_EQ(values, (QStringList {"Full name: " + kShown, "Physical cores: 4", "Logical threads: -", "Base clock: 1900 MHz",
                                    "Current clock: -", "L2 cache: -", "L3 cache: 8192 KB", "Socket: -"}));
    c.liveClock = 2394;
    c.socket = QStringLiteral("U3E1");
    const CpuDetails live = cpuDetails(c, kEnglish);
    EXPECT_EQ(live.rows[4].value, QStringLiteral("2394 MHz"));
    EXPECT_EQ(live.rows[7].value, QStringLiteral("U3E1"));
}

} // namespace
} // namespace brenvik

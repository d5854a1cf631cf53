#include "scan/memory_view_model.h"

#include "scan/scan_test_support.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using testing::kEnglish;
using testing::kArabic;

constexpr std::int64_t kGiB = 1024LL * 1024 * 1024;

MemoryModule module(const QString& locator, std::int64_t gib, std::int64_t rated, std::int64_t configured,
                    const QString& serial = QStringLiteral("38A1D2F0"))
{
    MemoryModule m;
    m.deviceLocator = locator;
    m.capacityBytes = gib * kGiB;
    m.ratedMhz = rated;
    m.configuredMhz = configured;
    m.manufacturer = QStringLiteral("Samsung");
    m.partNumber = QStringLiteral("M471A1K43CB1-CRC");
    m.serialNumber = serial;
    m.smbiosMemoryType = 26;
    m.formFactor = 12;
    return m;
}

std::vector<MemoryChip> chips(std::initializer_list<std::pair<const char*, bool>> list)
{
    std::vector<MemoryChip> result;
    for (const auto& [text, highlighted] : list) {
        result.push_back({QString::fromUtf8(text), highlighted});
    }
    return result;
}

TEST(MemoryViewModel, ModuleChipsInOrderWithTheSlowerSpeedInAmber)
{
    const MemoryModuleCard underclocked = memoryModuleCard(module(QStringLiteral("DIMM A"), 8, 3200, 2666), kEnglish);
    EXPECT_EQ(underclocked.title, QStringLiteral("DIMM A"));
    EXPECT_EQ(underclocked.capacity, QStringLiteral("8 GB"));
    EXPECT_EQ(underclocked.chips, chips({{"DDR4", false}, {"SODIMM", false}, {"3200 MHz rated", false}, {"2666 actual", true}}));
    EXPECT_EQ(underclocked.makerLine, QStringLiteral("Samsung • M471A1K43CB1-CRC"));

    // Without a rated speed nothing says the module runs slow.
    EXPECT_EQ(memoryModuleCard(module(QStringLiteral("DIMM A"), 8, 0, 2400), kEnglish).chips,
              chips({{"DDR4", false}, {"SODIMM", false}, {"2400 actual", false}}));
    // Faster than rated is not a fault either.
    EXPECT_EQ(memoryModuleCard(module(QStringLiteral("DIMM A"), 8, 2400, 3200), kEnglish).chips.back(),
              (MemoryChip {QStringLiteral("3200 actual"), false}));

    MemoryModule bare = module(QString(), 16, 0, 0);
    bare.formFactor = 0;
    bare.smbiosMemoryType = 0;
    bare.manufacturer.clear();
    bare.partNumber.clear();
    const MemoryModuleCard bareCard = memoryModuleCard(bare, kEnglish);
    EXPECT_EQ(bareCard.title, QStringLiteral("Module"));
    EXPECT_EQ(bareCard.chips, chips({{"Unknown", false}, {"Soldered?", true}}));
    EXPECT_EQ(bareCard.makerLine, QString());
}

TEST(MemoryViewModel, EveryModuleWithoutSerialLooksSolderedAndTheSerialIsNeverShown)
{
    MemoryInfo memory;
    memory.modules = {module(QStringLiteral("BANK 0"), 8, 4800, 4800, QString()),
                      module(QStringLiteral("BANK 1"), 8, 4800, 4800, QString())};
    memory.slotCount = 2;
    for (const MemoryModuleCard& card : memoryDetails(memory, kEnglish).modules) {
        EXPECT_EQ(card.chips.back(), (MemoryChip {QStringLiteral("Soldered?"), true}));
    }
    const MemoryModuleCard withSerial = memoryModuleCard(module(QStringLiteral("BANK 0"), 8, 4800, 4800), kEnglish);
    EXPECT_EQ(withSerial.chips.back().text, QStringLiteral("4800 actual"));
    for (const MemoryChip& chip : withSerial.chips) {
        EXPECT_FALSE(chip.text.contains(QStringLiteral("38A1D2F0")));
    }
    EXPECT_FALSE(withSerial.makerLine.contains(QStringLiteral("38A1D2F0")));
}

TEST(MemoryViewModel, TilesOfTwoMatchingModules)
{
    MemoryInfo memory;
    memory.modules = {module(QStringLiteral("A"), 8, 3200, 3200), module(QStringLiteral("B"), 8, 3200, 3200)};
    memory.slotCount = 2;
    memory.maxCapacityBytes = 32 * kGiB;
    const MemoryDetails details = memoryDetails(memory, kEnglish);
    ASSERT_EQ(details.tiles.size(), 4u);
    EXPECT_EQ(details.tiles[0].value, QStringLiteral("16.0 GB"));
    EXPECT_EQ(details.tiles[1].value, QStringLiteral("2"));
    EXPECT_EQ(details.tiles[1].note, QStringLiteral("of 2 slots"));
    EXPECT_EQ(details.tiles[2].value, QStringLiteral("Dual channel"));
    EXPECT_EQ(details.tiles[2].note, QString());
    EXPECT_EQ(details.tiles[3].value, QStringLiteral("32.0 GB"));
    EXPECT_EQ(details.modules.size(), 2u);

    const MemoryDetails arabic = memoryDetails(memory, kArabic);
    EXPECT_EQ(arabic.tiles[1].note, QStringLiteral("من أصل منفذين")) << "the dual, not \"2 منافذ\"";
    // The English words in brackets never break apart, so the brackets stay on one line.
    EXPECT_EQ(arabic.tiles[2].value, QStringLiteral("قناة مزدوجة (Dual") + QChar(0x00A0) + QStringLiteral("channel)"));
}

TEST(MemoryViewModel, NoModulesAndNoSlotCount)
{
    MemoryInfo memory;
    memory.maxCapacityBytes = 64 * kGiB;
    const MemoryDetails details = memoryDetails(memory, kEnglish);
    QStringList values;
    for (const auto& tile : details.tiles) {
        values << tile.value;
    }
    EXPECT_EQ(values, (QStringList {"-", "0", "Single channel", "64.0 GB"}));
    EXPECT_EQ(details.tiles[1].note, QString()) << "no slot count, no note";
    EXPECT_EQ(details.tiles[2].note, QStringLiteral("Single channel loses ~20% of graphics performance"));
    EXPECT_TRUE(details.modules.empty());

    memory.maxCapacityBytes = 0;
    EXPECT_EQ(memoryDetails(memory, kEnglish).tiles[3].value, QStringLiteral("Unknown"));
}

TEST(MemoryViewModel, ModulesOfDifferentSizesRunSingleChannel)
{
    MemoryInfo memory;
    memory.modules = {module(QStringLiteral("A"), 8, 3200, 3200), module(QStringLiteral("B"), 16, 3200, 3200)};
    memory.slotCount = 2;
    const MemoryDetails details = memoryDetails(memory, kEnglish);
    EXPECT_EQ(details.tiles[0].value, QStringLiteral("24.0 GB"));
    EXPECT_EQ(details.tiles[2].value, QStringLiteral("Single channel"));
}

} // namespace
} // namespace brenvik

#include "history/inventory_test_support.h"
#include "history/parts_audit.h"
#include "testing/test_support.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;

using namespace testing::inventory;

TEST(NormalizedSerial, SeparatorsCaseAndPlaceholders)
{
    const std::pair<std::optional<QString>, std::optional<QString>> cases[] = {
        { u" ab-12_3.4 x "_s, u"AB1234X"_s },
        { u"S4EWNX0R123456"_s, u"S4EWNX0R123456"_s },
        { u"AB\u00A0CD\tEF"_s, u"ABCDEF"_s },
        { u"a/b"_s, u"A/B"_s },
        { u"To be filled by O.E.M."_s, std::nullopt },
        { u"Default string"_s, std::nullopt },
        { u"N/A"_s, std::nullopt },
        { u"0-0"_s, std::nullopt },
        { u"---"_s, std::nullopt },
        { u" "_s, std::nullopt },
        { QString(), std::nullopt },
        { std::nullopt, std::nullopt },
    };
    for (const auto& [serial, normalized] : cases) {
        SCOPED_TRACE(serial.value_or(u"(none)"_s).toStdString());
        EXPECT_EQ(normalizedSerial(serial), normalized);
    }
}

TEST(PartIdentity, ByKind)
{
    InventoryPart noSerialModule = module(u"DIMM 1"_s, u"00000000"_s, u"hmA81gs6"_s);
    InventoryPart unsizedModule = noSerialModule;
    unsizedModule.bytes.reset();
    InventoryPart blankModule = module({}, {}, {});
    InventoryPart cpu;
    cpu.kind = PartKind::cpu;
    cpu.model = u"Intel Core i5"_s;
    cpu.serial = u"BFEBFBFF000806EA"_s;
    InventoryPart panelWithSerial = panel(u"lgd"_s, u"LP140wf6"_s, 2018, std::nullopt);
    panelWithSerial.serial = u"x-1"_s;

    const std::pair<InventoryPart, std::optional<QString>> cases[] = {
        { board(u"l1hf-95y 00gz"_s), u"L1HF95Y00GZ"_s },
        { board(u"To be filled by O.E.M."_s), std::nullopt },
        { cpu, std::nullopt },
        { module(u"DIMM 1"_s, u"3a1b-2c3d"_s), u"3A1B2C3D"_s },
        { noSerialModule, u"S:DIMM 1|HMA81GS6|8589934592"_s },
        { unsizedModule, u"S:DIMM 1|HMA81GS6|null"_s },
        { blankModule, std::nullopt },
        { disk(u"WDC WD10"_s, u"WD-123"_s), u"WD123"_s },
        { disk(u"Wdc Wd10"_s, u""_s), u"M:WDC WD10|549755813888"_s },
        { disk(u"Wdc Wd10"_s, u"None"_s, std::nullopt), u"M:WDC WD10|null"_s },
        { disk(QString(), QString()), std::nullopt },
        { panel(u"LGD"_s, u"LP140WF6-SPB7"_s, 2018, 9), u"LGD|LP140WF6-SPB7|0|2018|9"_s },
        { panelWithSerial, u"LGD|LP140WF6|X-1|2018|NULL"_s },
        { panel(QString(), u"LP140WF6"_s, 2018, 9), u"|LP140WF6|0|2018|9"_s },
        { panel(u"LGD"_s, u"LP140WF6"_s, std::nullopt, 9), std::nullopt },
        { panel(QString(), QString(), 2018, 9), std::nullopt },
        { battery(u"01av421"_s, u"12 34"_s), u"1234|01AV421"_s },
        { battery(u"01AV421"_s, u"N/A"_s), std::nullopt },
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(partIdentity(cases[i].first), cases[i].second);
    }
}

TEST(CompareInventories, TheSameMachineHasNoChanges)
{
    const HardwareInventory before = laptop();
    HardwareInventory after = laptop();
    std::reverse(after.memory.begin(), after.memory.end());
    after.disks.push_back(disk(u"ST1000LM035"_s, u"WL1X2Y3Z"_s));
    HardwareInventory reordered = after;
    std::reverse(reordered.disks.begin(), reordered.disks.end());
    EXPECT_EQ(compareInventories(after, reordered), PartsAuditResult {});
    const PartsAuditResult same = compareInventories(before, laptop());
    EXPECT_EQ(same, PartsAuditResult {});
    EXPECT_FALSE(same.hasChanges());
}

struct AuditCase {
    const char* name;
    HardwareInventory previous;
    HardwareInventory current;
    PartsAuditResult expected;
};

std::vector<AuditCase> auditCases()
{
    std::vector<AuditCase> cases;
    const InventoryPart a = module(u"DIMM0"_s, u"AAAA1111"_s);
    const InventoryPart b = module(u"DIMM0"_s, u"BBBB2222"_s);
    const InventoryPart bElsewhere = module(u"DIMM1"_s, u"BBBB2222"_s);
    const InventoryPart x = disk(u"Disk X"_s, u"X1"_s);
    const InventoryPart y = disk(u"Disk Y"_s, u"Y1"_s);
    const InventoryPart z = disk(u"Disk Z"_s, u"Z1"_s);
    const InventoryPart anonymous = module({}, {}, {});

    HardwareInventory before = laptop();
    HardwareInventory after = laptop();
    before.memory = { a };
    after.memory = { b };
    cases.push_back({ "module swapped in its slot", before, after, { { replaced(a, b) }, {} } });

    after.memory = { bElsewhere };
    cases.push_back({ "module swapped into another slot", before, after, { { removed(a), added(bElsewhere) }, {} } });

    before = laptop();
    after = laptop();
    before.disks = { x };
    after.disks = { x, y };
    cases.push_back({ "disk added", before, after, { { added(y) }, {} } });

    after.disks = { y, z };
    cases.push_back({ "disk swapped for the first new one", before, after, { { replaced(x, y), added(z) }, {} } });

    after.disks = {};
    cases.push_back({ "no disk now", before, after, { {}, { PartKind::disk } } });

    before = laptop();
    after = laptop();
    before.memory = {};
    cases.push_back({ "no memory listed before", before, after, { {}, { PartKind::memory } } });

    before = laptop();
    before.memory = { a, anonymous };
    after.memory = { b, anonymous };
    cases.push_back({ "a module without identity", before, after, { { replaced(a, b) }, { PartKind::memory } } });

    before = laptop();
    after = laptop();
    before.board = board(u"Default string"_s);
    after.board = board(u"NEW-BOARD-1"_s);
    cases.push_back({ "placeholder board serial", before, after, { {}, { PartKind::board } } });

    before.board.reset();
    cases.push_back({ "board only now", before, after, { {}, { PartKind::board } } });

    before = laptop();
    after = laptop();
    after.board = board(u"NEW-BOARD-1"_s);
    cases.push_back({ "board replaced", before, after, { { replaced(*before.board, *after.board) }, {} } });

    before = laptop();
    after = laptop();
    before.battery = battery(u"01AV421"_s, u"sn 12_34.5-6"_s);
    after.battery = battery(u"01AV421"_s, u"SN1234-56"_s);
    cases.push_back({ "battery serial written differently", before, after, {} });

    after.battery = battery(u"01AV424"_s, u"SN1234-56"_s);
    cases.push_back({ "same serial, another model", before, after, { { replaced(*before.battery, *after.battery) }, {} } });

    before.battery = battery(u"01AV421"_s, {}, 57000);
    after.battery = battery(u"01AV421"_s, {}, 45000);
    cases.push_back(
        { "no serials, design capacities differ", before, after, { { replaced(*before.battery, *after.battery) }, {} } });

    after.battery = battery(u"01AV421"_s, u"SN1"_s, 57000);
    cases.push_back({ "one serial, equal design capacities", before, after, { {}, { PartKind::battery } } });

    after.battery = battery(u"01AV421"_s, {}, std::nullopt);
    cases.push_back({ "no serials, one design capacity missing", before, after, { {}, { PartKind::battery } } });

    before = laptop();
    after = laptop();
    before.battery.reset();
    cases.push_back({ "battery only now", before, after, { { added(*after.battery) }, {} } });
    cases.push_back({ "battery gone", after, before, { { removed(*after.battery) }, {} } });
    after.battery.reset();
    cases.push_back({ "no battery either time", before, after, {} });

    before = laptop();
    after = laptop();
    before.panel = panel(u"LGD"_s, u"LP140WF6-SPB7"_s, 2018, 9);
    after.panel = panel(u"lgd"_s, u"lp140wf6-spb7"_s, 2018, 9);
    cases.push_back({ "panel code in another case", before, after, {} });

    after.panel = panel(u"LGD"_s, u"LP140WF6-SPB7"_s, 2019, 9);
    cases.push_back({ "panel of another year", before, after, { { replaced(*before.panel, *after.panel) }, {} } });

    after.panel = panel(u"LGD"_s, u"LP140WF6-SPB7"_s, std::nullopt, std::nullopt);
    cases.push_back({ "panel without year", before, after, { {}, { PartKind::panel } } });

    before = HardwareInventory {};
    after = laptop();
    cases.push_back({ "nothing known before", before, after,
        { { added(*after.battery) }, { PartKind::board, PartKind::memory, PartKind::disk, PartKind::panel } } });

    // Several kinds at once: replacements of a kind before its removals and additions, kinds in their order.
    before = laptop();
    after = laptop();
    before.memory = { a, module(u"DIMM1"_s, u"CCCC3333"_s) };
    after.memory = { module(u"DIMM2"_s, u"DDDD4444"_s), b };
    after.disks = { y };
    after.board = board(u"NEW-BOARD-1"_s);
    cases.push_back({ "changes in kind order", before, after,
        { { replaced(*before.board, *after.board), replaced(a, b), removed(before.memory[1]), added(after.memory[0]),
              replaced(before.disks[0], y) },
            {} } });
    return cases;
}

TEST(CompareInventories, EdgeCases)
{
    for (const AuditCase& c : auditCases()) {
        SCOPED_TRACE(c.name);
        const PartsAuditResult result = compareInventories(c.previous, c.current);
        EXPECT_EQ(result.changes, c.expected.changes);
        EXPECT_EQ(result.notCompared, c.expected.notCompared);
        EXPECT_EQ(result.hasChanges(), !c.expected.changes.empty());
    }
}

TEST(CompareInventories, AKindThatCannotBeComparedIsListedOnce)
{
    HardwareInventory before = laptop();
    HardwareInventory after = laptop();
    before.memory = { module({}, {}, {}), module({}, {}, {}) };
    after.memory = { module({}, {}, {}) };
    EXPECT_EQ(compareInventories(before, after).notCompared, std::vector { PartKind::memory });
}

} // namespace
} // namespace brenvik

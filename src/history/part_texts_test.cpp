#include "history/document_test_support.h"
#include "history/part_texts.h"
#include "testing/test_support.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;
using testing::arabic;
using testing::english;

TEST(PartTexts, KindLabelsInBothLanguages)
{
    const struct {
        PartKind kind;
        const char16_t* english;
        const char16_t* arabic;
    } labels[] = {
        { PartKind::board, u"Motherboard", u"اللوحة الأم" },
        { PartKind::cpu, u"Processor", u"المعالج" },
        { PartKind::memory, u"Memory", u"الذاكرة" },
        { PartKind::disk, u"Disk", u"القرص" },
        { PartKind::panel, u"Screen panel", u"الشاشة" },
        { PartKind::battery, u"Battery", u"البطارية" },
    };
    for (const auto& l : labels) {
        EXPECT_EQ(partKindLabel(l.kind, english()), QString::fromUtf16(l.english));
        EXPECT_EQ(partKindLabel(l.kind, arabic()), QString::fromUtf16(l.arabic));
    }
    EXPECT_EQ(formatPartKinds({ PartKind::memory, PartKind::battery }, english()), u"Memory, Battery"_s);
    EXPECT_EQ(formatPartKinds({ PartKind::memory, PartKind::battery }, arabic()), u"الذاكرة، البطارية"_s);
    EXPECT_EQ(formatPartKinds({ PartKind::panel }, english()), u"Screen panel"_s);
    EXPECT_EQ(formatPartKinds({}, arabic()), QString());
}

InventoryPart part(PartKind kind)
{
    InventoryPart p;
    p.kind = kind;
    return p;
}

TEST(PartTexts, Descriptions)
{
    InventoryPart module = part(PartKind::memory);
    module.slot = u"ChannelA-DIMM0"_s;
    module.vendor = u"80CE000080CE"_s;
    module.model = u"M471A1K43DB1-CWE"_s;
    module.serial = u"3A1B2C3D"_s;
    module.bytes = std::int64_t { 8 } << 30;
    InventoryPart soldered = module;
    soldered.vendor = u" Micron "_s;
    soldered.model.clear();
    soldered.slot.clear();
    soldered.serial = u"00000000"_s;
    soldered.bytes = 0;

    InventoryPart disk = part(PartKind::disk);
    disk.model = u"SAMSUNG MZVLB512HBJQ-000L7"_s;
    disk.serial = u"S4EW-NX0R"_s;
    disk.bytes = 512110190592;
    InventoryPart unsizedDisk = disk;
    unsizedDisk.bytes.reset();
    unsizedDisk.serial = u"To be filled by O.E.M."_s;

    InventoryPart panel = part(PartKind::panel);
    panel.vendor = u"LGD"_s;
    panel.model = u"LP140WF6-SPB7"_s;
    panel.serial = u"0"_s;
    panel.year = 2018;
    panel.week = 9;
    InventoryPart panelWithoutWeek = panel;
    panelWithoutWeek.week.reset();
    panelWithoutWeek.vendor.clear();
    InventoryPart undatedPanel = panel;
    undatedPanel.year.reset();

    InventoryPart battery = part(PartKind::battery);
    battery.model = u"01AV421"_s;
    battery.serial = u"1234"_s;
    battery.designMWh = 57000;
    InventoryPart batteryWithoutCapacity = battery;
    batteryWithoutCapacity.designMWh = 0;

    InventoryPart board = part(PartKind::board);
    board.model = u"20N2S0B700"_s;
    board.serial = u"L1HF95Y00GZ"_s;
    board.slot = u"ignored"_s;

    InventoryPart serialOnly = part(PartKind::cpu);
    serialOnly.serial = u" ab-12 "_s;

    const struct {
        InventoryPart part;
        const char16_t* english;
        const char16_t* arabic;
    } cases[] = {
        { module, u"Samsung M471A1K43DB1-CWE · 8.0 GB · slot ChannelA-DIMM0 · S/N 3A1B2C3D",
            u"Samsung M471A1K43DB1-CWE · 8.0 GB · منفذ ChannelA-DIMM0 · رقم 3A1B2C3D" },
        { soldered, u"Micron", u"Micron" },
        { disk, u"SAMSUNG MZVLB512HBJQ-000L7 · 476.9 GB · S/N S4EW-NX0R",
            u"SAMSUNG MZVLB512HBJQ-000L7 · 476.9 GB · رقم S4EW-NX0R" },
        { unsizedDisk, u"SAMSUNG MZVLB512HBJQ-000L7", u"SAMSUNG MZVLB512HBJQ-000L7" },
        { panel, u"LGD LP140WF6-SPB7 · made 9/2018", u"LGD LP140WF6-SPB7 · صُنعت 9/2018" },
        { panelWithoutWeek, u"LP140WF6-SPB7 · made 2018", u"LP140WF6-SPB7 · صُنعت 2018" },
        { undatedPanel, u"LGD LP140WF6-SPB7", u"LGD LP140WF6-SPB7" },
        { battery, u"01AV421 · 57000 mWh · S/N 1234", u"01AV421 · 57000 م.و.س · رقم 1234" },
        { batteryWithoutCapacity, u"01AV421 · S/N 1234", u"01AV421 · رقم 1234" },
        { board, u"20N2S0B700 · S/N L1HF95Y00GZ", u"20N2S0B700 · رقم L1HF95Y00GZ" },
        { serialOnly, u"S/N  ab-12 ", u"رقم  ab-12 " },
        { part(PartKind::memory), u"unnamed", u"غير مسمّاة" },
        { part(PartKind::panel), u"unnamed", u"غير مسمّاة" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.english).toStdString());
        EXPECT_EQ(partDescription(c.part, english()), QString::fromUtf16(c.english));
        EXPECT_EQ(partDescription(c.part, arabic()), QString::fromUtf16(c.arabic));
    }
}

TEST(PartTexts, MemoryMakerFromTheJedecCode)
{
    const std::pair<QString, QString> cases[] = {
        { u"80CE000080CE"_s, u"Samsung"_s },
        { u"  80ad0000 "_s, u"SK hynix"_s },
        { u"802C"_s, u"Micron"_s },
        { u"0198"_s, u"Kingston"_s },
        { u"859B"_s, u"Crucial"_s },
        { u"04CB"_s, u"ADATA"_s },
        { u"04cd"_s, u"G.Skill"_s },
        { u"029E"_s, u"Corsair"_s },
        { u"830B"_s, u"Nanya"_s },
        { u"0443"_s, u"Ramaxel"_s },
        { u"0x80CE"_s, u"0x80CE"_s },
        { u"80CF0000"_s, u"80CF0000"_s },
        { u"80C"_s, u"80C"_s },
        { u" Kingston "_s, u"Kingston"_s },
        { QString(), QString() },
    };
    for (const auto& [vendor, name] : cases) {
        EXPECT_EQ(memoryMakerName(vendor), name) << vendor.toStdString();
    }
}

} // namespace
} // namespace brenvik

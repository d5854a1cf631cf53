#include "base/app_localizations.h"
#include "history/document_test_support.h"
#include "history/replaced_parts_texts.h"
#include "testing/test_support.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;
using testing::arabic;
using testing::english;

TEST(ReplacedPartsTexts, CheckTitles)
{
    const struct {
        PartKind kind;
        const char16_t* english;
        const char16_t* arabic;
    } titles[] = {
        { PartKind::board, u"Device serial number", u"الرقم التسلسلي للجهاز" },
        { PartKind::cpu, u"Processor name vs. hardware", u"تطابق اسم المعالج مع العتاد" },
        { PartKind::memory, u"Memory modules match", u"تطابق شرائح الذاكرة" },
        { PartKind::disk, u"Disk age vs. battery", u"عمر القرص مقارنةً بالبطارية" },
        { PartKind::panel, u"Panel date vs. processor generation", u"تاريخ صنع الشاشة مقارنةً بجيل المعالج" },
        { PartKind::battery, u"Battery", u"البطارية" },
    };
    for (const auto& t : titles) {
        EXPECT_EQ(checkTitle(t.kind, english()), QString::fromUtf16(t.english));
        EXPECT_EQ(checkTitle(t.kind, arabic()), QString::fromUtf16(t.arabic));
    }
}

TEST(ReplacedPartsTexts, UnjudgedReasons)
{
    const struct {
        UnjudgedReason reason;
        const char16_t* english;
        const char16_t* arabic;
    } reasons[] = {
        { UnjudgedReason::needsAdmin, u"Reading the disk's power-on hours requires running the app as administrator",
            u"قراءة ساعات تشغيل القرص تتطلب تشغيل التطبيق بصلاحيات مسؤول" },
        { UnjudgedReason::noData, u"The required data isn't available on this device",
            u"البيانات المطلوبة غير متاحة على هذا الجهاز" },
        { UnjudgedReason::notLaptop, u"Applies to laptops only", u"ينطبق على الحواسيب المحمولة فقط" },
        { UnjudgedReason::multiplePanels, u"More than one display is connected — disconnect external monitors and rescan",
            u"أكثر من شاشة موصولة — افصل الشاشات الخارجية وأعد الفحص" },
        { UnjudgedReason::unknownPlatform,
            u"This processor generation isn't in our database, so there's no reference for the device's age",
            u"جيل هذا المعالج غير موجود في قاعدة بياناتنا، فلا مرجع لعمر الجهاز" },
        { UnjudgedReason::noBattery, u"No battery to compare against", u"لا توجد بطارية للمقارنة بها" },
        { UnjudgedReason::tooFewCycles, u"Too few battery cycles to compare", u"دورات البطارية أقل من أن تكفي للمقارنة" },
        { UnjudgedReason::cyclesUnreported,
            u"This laptop's battery controller doesn't report its charge-cycle count (it always returns 0, common on Dell and "
            u"some HP), so there's no reference to compare the disk's age against. This is a hardware limitation; running as "
            u"administrator won't help.",
            u"متحكم بطارية هذا الحاسوب لا يبلّغ عن عدد دورات الشحن (يعيد 0 دائماً، وهذا شائع في أجهزة Dell وبعض أجهزة HP)، "
            u"فلا مرجع يُقارن به عمر القرص. هذا قيد في العتاد، ولن يفيد تشغيل التطبيق بصلاحيات مسؤول." },
        { UnjudgedReason::nothingToCompare, u"Only one removable module — nothing to compare",
            u"شريحة واحدة قابلة للنزع فقط — لا شيء للمقارنة" },
        { UnjudgedReason::virtualMachine, u"Virtual machine", u"جهاز افتراضي" },
        { UnjudgedReason::unlistedMaker, u"The manufacturer isn't one of the brands that always program it",
            u"الشركة المصنّعة ليست من العلامات التي تبرمجه دائماً" },
    };
    for (const auto& r : reasons) {
        EXPECT_EQ(unjudgedReasonText(r.reason, english()), QString::fromUtf16(r.english));
        EXPECT_EQ(unjudgedReasonText(r.reason, arabic()), QString::fromUtf16(r.arabic));
    }
}

InventoryPart module(const QString& slot, const QString& vendor, const QString& model, const QString& serial)
{
    InventoryPart p;
    p.kind = PartKind::memory;
    p.slot = slot;
    p.vendor = vendor;
    p.model = model;
    p.serial = serial;
    p.bytes = std::int64_t { 8 } << 30;
    return p;
}

TEST(ReplacedPartsTexts, Indicators)
{
    const struct {
        ReplacementIndicator indicator;
        const char16_t* english;
        const char16_t* arabic;
    } cases[] = {
        { BlankSerialIndicator { u"HP"_s },
            u"The device serial number is blank, but HP machines leave the factory with it programmed. This usually happens "
            u"after a motherboard swap without reprogramming the serial.",
            u"الرقم التسلسلي للجهاز فارغ، مع أن أجهزة HP تخرج من المصنع وهو مبرمج فيها. يحدث هذا عادةً بعد تبديل اللوحة الأم "
            u"دون إعادة برمجة الرقم التسلسلي." },
        { ProcessorNameIndicator { u"Intel Core i7-8650U"_s, u"Intel Core i5-8250U"_s },
            u"Windows shows the processor as “Intel Core i7-8650U”, but the actual chip is “Intel Core i5-8250U” — the name "
            u"was edited.",
            u"يعرض ويندوز المعالج باسم «Intel Core i7-8650U»، لكن الشريحة الفعلية هي «Intel Core i5-8250U» — الاسم معدَّل." },
        { MixedMemoryIndicator { { module(u"DIMM A"_s, u"80CE000080CE"_s, u"M471A1K43DB1-CWE"_s, u"11"_s),
              module(u"DIMM B"_s, u"Kingston"_s, u"KF432S20"_s, u"None"_s) } },
            u"The memory modules are different models (Samsung M471A1K43DB1-CWE · 8.0 GB · slot DIMM A · S/N 11, Kingston "
            u"KF432S20 · 8.0 GB · slot DIMM B). Factories usually fit matching modules — one was most likely added or swapped "
            u"later.",
            u"شرائح الذاكرة من موديلات مختلفة (Samsung M471A1K43DB1-CWE · 8.0 GB · منفذ DIMM A · رقم 11، Kingston KF432S20 · "
            u"8.0 GB · منفذ DIMM B). تركّب المصانع عادةً شرائح متطابقة — الأرجح أن إحداها أُضيفت أو بُدّلت لاحقاً." },
        { DiskAgeIndicator { u"KBG40ZNS256G"_s, 49, 500 },
            u"Disk KBG40ZNS256G has only 49 power-on hours, while the battery has 500 charge cycles. An original disk runs "
            u"whenever the laptop runs, so these two haven't been together from the start: the disk is most likely newer, or "
            u"the battery came from another machine.",
            u"القرص KBG40ZNS256G لم يعمل إلا 49 ساعة، بينما سجّلت البطارية 500 دورة شحن. القرص الأصلي يعمل كلما عمل الحاسوب، "
            u"فهذان لم يجتمعا منذ البداية: الأرجح أن القرص أحدث، أو أن البطارية جاءت من جهاز آخر." },
        { DiskAgeIndicator { QString(), 0, 120 },
            u"Disk unnamed has only 0 power-on hours, while the battery has 120 charge cycles. An original disk runs whenever "
            u"the laptop runs, so these two haven't been together from the start: the disk is most likely newer, or the battery "
            u"came from another machine.",
            u"القرص غير مسمّاة لم يعمل إلا 0 ساعة، بينما سجّلت البطارية 120 دورة شحن. القرص الأصلي يعمل كلما عمل الحاسوب، "
            u"فهذان لم يجتمعا منذ البداية: الأرجح أن القرص أحدث، أو أن البطارية جاءت من جهاز آخر." },
        { PanelDateIndicator { 2019, { 2013, 2014 }, true },
            u"The panel was made in 2019, but the processor generation launched in 2013–2014. Laptops with this processor are "
            u"rarely built four years later — most likely a replacement panel.",
            u"صُنعت الشاشة عام 2019، لكن جيل المعالج طُرح في 2013–2014. نادراً ما تُصنع حواسيب بهذا المعالج بعد أربع سنوات — "
            u"الأرجح أنها شاشة بديلة." },
        { PanelDateIndicator { 2015, { 2018, 2018 }, false },
            u"The panel was made in 2015, two or more years before the processor generation launched (2018) — a panel older "
            u"than the device itself.",
            u"صُنعت الشاشة عام 2015، قبل طرح جيل المعالج بسنتين أو أكثر (2018) — شاشة أقدم من الجهاز نفسه." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.english).left(40).toStdString());
        EXPECT_EQ(indicatorText(c.indicator, english()), QString::fromUtf16(c.english));
        EXPECT_EQ(indicatorText(c.indicator, arabic()), QString::fromUtf16(c.arabic));
    }
}

TEST(ReplacedPartsTexts, StatusOfACheck)
{
    const ReplacementCheck strong { PartKind::cpu, std::nullopt, { ProcessorNameIndicator { u"a"_s, u"b"_s } } };
    const ReplacementCheck possible { PartKind::disk, std::nullopt, { DiskAgeIndicator { u"d"_s, 1, 500 } } };
    const ReplacementCheck cannot { PartKind::panel, UnjudgedReason::noData, {} };
    const ReplacementCheck clear { PartKind::memory, std::nullopt, {} };
    const struct {
        ReplacementCheck check;
        ReplacementCheckStatus status;
        const char16_t* english;
        const char16_t* arabic;
        QRgb color;
    } cases[] = {
        { strong, ReplacementCheckStatus::strongIndicator, u"Strong indicator", u"مؤشر قوي", 0xFF7C3AED },
        { possible, ReplacementCheckStatus::possibleIndicator, u"Possible indicator", u"مؤشر محتمل", 0xFFF59E0B },
        { cannot, ReplacementCheckStatus::cannotJudge, u"Can't judge", u"تعذّر الحكم", 0xFF64748B },
        { clear, ReplacementCheckStatus::noIndicators, u"No indicators", u"لا مؤشرات", 0xFF65A30D },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.english).toStdString());
        EXPECT_EQ(replacementCheckStatus(c.check), c.status);
        EXPECT_EQ(replacementCheckStatusLabel(c.status, english()), QString::fromUtf16(c.english));
        EXPECT_EQ(replacementCheckStatusLabel(c.status, arabic()), QString::fromUtf16(c.arabic));
        EXPECT_EQ(replacementCheckStatusColor(c.status).rgba(), c.color);
    }
    EXPECT_EQ(confidenceLabel(SignalConfidence::strong, english()), u"Strong indicator"_s);
    EXPECT_EQ(confidenceLabel(SignalConfidence::moderate, arabic()), u"مؤشر محتمل"_s);
    EXPECT_EQ(english().checkNothingFound(), u"Nothing suggests a replacement — this doesn't prove it is original"_s);
}

TEST(ReplacedPartsTexts, YearRanges)
{
    EXPECT_EQ(formatYearRange({ 2016, 2020 }), u"2016–2020"_s);
    EXPECT_EQ(formatYearRange({ 2018, 2018 }), u"2018"_s);
}

} // namespace
} // namespace brenvik

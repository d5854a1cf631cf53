#include "base/app_localizations.h"
#include "history/document_test_support.h"
#include "history/document_locale.h"
#include "history/inspection_report.h"
#include "history/pdf_test_support.h"
#include "testing/test_support.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;
using testing::arabic;
using testing::english;
using testing::marks;
using testing::containsWords;
using testing::flatText;
using testing::pdfFonts;
using testing::pdfText;
using testing::WordBox;
using testing::wordBoxes;

// 2024-12-11 10:19:05.678 UTC.
const QDateTime kTakenAt = QDateTime::fromMSecsSinceEpoch(1733912345678, QTimeZone::utc());

ScanSummary fixtureSummary(const QString& machine)
{
    QFile file(testing::sourceDir() + u"/src/scan/testdata/"_s + machine + u"/expected_summary.json"_s);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << machine.toStdString();
    return ScanSummary::fromJson(Json::parse(file.readAll().toStdString()));
}

QString valueOf(const std::vector<std::pair<QString, QString>>& rows, const QString& item)
{
    for (const auto& [name, value] : rows) {
        if (name == item) {
            return value;
        }
    }
    return u"<no row>"_s;
}

TEST(InspectionReport, GradeFromLabelThenScore)
{
    const struct {
        QString label;
        std::optional<std::int64_t> score;
        std::optional<Grade> grade;
    } cases[] = {
        { u"B+"_s, 82, Grade::bPlus },
        // The label wins over the score.
        { u"F"_s, 99, Grade::f },
        { u"A+"_s, std::nullopt, Grade::aPlus },
        { QString(), 95, Grade::aPlus },
        { QString(), 94, Grade::a },
        { QString(), 88, Grade::a },
        { QString(), 87, Grade::bPlus },
        { QString(), 80, Grade::bPlus },
        { QString(), 79, Grade::b },
        { QString(), 70, Grade::b },
        { QString(), 69, Grade::c },
        { QString(), 55, Grade::c },
        { QString(), 54, Grade::d },
        { QString(), 50, Grade::d },
        { QString(), 40, Grade::d },
        { QString(), 39, Grade::f },
        { QString(), 0, Grade::f },
        // An unknown label falls back to the score.
        { u"E"_s, 72, Grade::b },
        { u"b+"_s, std::nullopt, std::nullopt },
        { QString(), std::nullopt, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label.toStdString() + " " + (c.score ? std::to_string(*c.score) : "none"));
        ScanSummary summary;
        summary.gradeLabel = c.label;
        summary.score = c.score;
        EXPECT_EQ(reportGrade(summary), c.grade);
    }
}

TEST(InspectionReport, GradeVerdictsAndColours)
{
    EXPECT_EQ(gradeVerdictText(Grade::aPlus, english()), u"Excellent — like new"_s);
    EXPECT_EQ(gradeVerdictText(Grade::bPlus, english()), u"Very good"_s);
    EXPECT_EQ(gradeVerdictText(Grade::d, english()), u"Poor"_s);
    EXPECT_EQ(gradeVerdictText(Grade::f, arabic()), u"سيئ"_s);
    EXPECT_EQ(gradeVerdictText(Grade::bPlus, arabic()), u"جيد جداً"_s);
    EXPECT_EQ(gradeVerdictText(std::nullopt, english()),
        u"No grade — none of the scored categories could be read on this machine"_s);
    EXPECT_EQ(gradeVerdictText(std::nullopt, arabic()), u"لا درجة — لم تُقرأ أي فئة من فئات التقييم على هذا الجهاز"_s);

    const std::pair<QString, QRgb> colours[] = {
        { QString(), 0xFF64748B },
        { u"A+"_s, 0xFF16A34A },
        { u"A"_s, 0xFF16A34A },
        { u"B+"_s, 0xFF65A30D },
        { u"B"_s, 0xFF65A30D },
        { u"C"_s, 0xFFF59E0B },
        { u"D"_s, 0xFFDC2626 },
        { u"F"_s, 0xFFDC2626 },
        { u"?"_s, 0xFFDC2626 },
    };
    for (const auto& [label, rgb] : colours) {
        EXPECT_EQ(reportGradeColor(label).rgba(), rgb) << label.toStdString();
    }
}

TEST(InspectionReport, SummaryRowsOfAFullMachine)
{
    ScanSummary s;
    s.osCaption = u"Microsoft Windows 11 Pro"_s;
    s.cpuName = u"Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz"_s;
    s.ramTotalBytes = 17179869184;
    s.ramDualChannel = true;
    s.batteryPresent = true;
    s.batteryHealthPercent = 72.4;
    s.batteryCycleCount = 1;
    s.batteryCount = 2;
    s.disks = {
        { u"ssd"_s, u"healthy"_s, 512110190592, 97, 3 },
        { u"hdd"_s, u"unmeasured"_s, 500107862016, std::nullopt, std::nullopt },
        { u"hdd"_s, u"warning"_s, 500107862016, std::nullopt, std::nullopt },
        { u"SSD"_s, u"bogus"_s, 1073741824, 50, std::nullopt },
        { u"nvme"_s, u"failing"_s, 0, 5, 100 },
    };
    s.primaryGpuName = u"NVIDIA GeForce RTX 3060"_s;
    s.resolution = u"1920 × 1080"_s;
    s.refreshRateHz = 144;

    const std::vector<std::pair<QString, QString>> expected = {
        { u"Operating system"_s, u"Microsoft Windows 11 Pro"_s },
        { u"Processor"_s, u"Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz"_s },
        { u"Memory"_s, u"16.0 GB — Dual-Channel"_s },
        { u"Battery"_s, u"72% — 1 cycle — 2 batteries in this device — Figures are for the weakest battery"_s },
        { u"Storage (SSD)"_s, u"476.9 GB — Health 97% — Healthy — Wear 3%"_s },
        { u"Storage (Mechanical HDD)"_s, u"465.8 GB — Health not measured"_s },
        { u"Storage (Mechanical HDD)"_s, u"465.8 GB — Health not measured — Warning"_s },
        { u"Storage (SSD)"_s, u"1.0 GB — Health 50% — Unavailable"_s },
        { u"Storage (Unspecified)"_s, u"0 B — Health 5% — Danger — back up your data! — Wear 100%"_s },
        { u"Graphics card"_s, u"NVIDIA GeForce RTX 3060"_s },
        { u"Display"_s, u"1920 × 1080 @ 144 Hz"_s },
    };
    EXPECT_EQ(reportSummaryRows(s, english()), expected);
}

TEST(InspectionReport, SummaryRowsOfAnEmptyScan)
{
    const std::vector<std::pair<QString, QString>> english_rows = {
        { u"Operating system"_s, u"-"_s },
        { u"Processor"_s, u"-"_s },
        { u"Memory"_s, u"0 B"_s },
        { u"Battery"_s, u"None (desktop or dead battery)"_s },
    };
    EXPECT_EQ(reportSummaryRows(ScanSummary {}, english()), english_rows);
    const std::vector<std::pair<QString, QString>> arabic_rows = {
        { u"نظام التشغيل"_s, u"-"_s },
        { u"المعالج"_s, u"-"_s },
        { u"الذاكرة"_s, u"0 B"_s },
        { u"البطارية"_s, u"لا توجد (جهاز مكتبي أو بطارية تالفة)"_s },
    };
    EXPECT_EQ(reportSummaryRows(ScanSummary {}, arabic()), arabic_rows);
}

TEST(InspectionReport, BatteryCountsAndCycles)
{
    const struct {
        std::optional<double> health;
        std::optional<std::int64_t> cycles;
        std::int64_t batteries;
        QString english;
        QString arabic;
    } cases[] = {
        { std::nullopt, 0, 2, u"- — 0 cycles — 2 batteries in this device"_s, u"- — 0 دورة — بطاريتان في الجهاز"_s },
        { 37.5, 742, 1, u"38% — 742 cycles"_s, u"38% — 742 دورة"_s },
        { 90, 2, 3, u"90% — 2 cycles — 3 batteries in this device — Figures are for the weakest battery"_s,
            u"90% — دورتان — 3 بطاريات في الجهاز — الأرقام للبطارية الأضعف"_s },
        { 64, 1, 1, u"64% — 1 cycle"_s, u"64% — دورة واحدة"_s },
        { 64, 5, 1, u"64% — 5 cycles"_s, u"64% — 5 دورات"_s },
        { 64, 111, 1, u"64% — 111 cycles"_s, u"64% — 111 دورة"_s },
        { 64, std::nullopt, 11, u"64% — 11 batteries in this device — Figures are for the weakest battery"_s,
            u"64% — 11 بطارية في الجهاز — الأرقام للبطارية الأضعف"_s },
    };
    for (const auto& c : cases) {
        ScanSummary s;
        s.batteryPresent = true;
        s.batteryHealthPercent = c.health;
        s.batteryCycleCount = c.cycles;
        s.batteryCount = c.batteries;
        EXPECT_EQ(valueOf(reportSummaryRows(s, english()), u"Battery"_s), c.english);
        EXPECT_EQ(valueOf(reportSummaryRows(s, arabic()), u"البطارية"_s), c.arabic);
    }
}

TEST(InspectionReport, DisplayAndStressRows)
{
    ScanSummary s;
    s.refreshRateHz = 60;
    EXPECT_EQ(valueOf(reportSummaryRows(s, english()), u"Display"_s), u"Unknown @ 60 Hz"_s);
    EXPECT_EQ(valueOf(reportSummaryRows(s, arabic()), u"الشاشة"_s), marks(u"|غير معروف @ 60 هرتز|"_s));
    s.refreshRateHz.reset();
    s.resolution = u"2560 × 1600"_s;
    EXPECT_EQ(valueOf(reportSummaryRows(s, english()), u"Display"_s), u"2560 × 1600 @ Unknown"_s);
    s.resolution.reset();
    EXPECT_EQ(reportSummaryRows(s, english()).size(), 4u);

    s.gpuStressVerdict = u"overheating"_s;
    s.gpuStressMaxTempC = 91.4;
    const auto rows = reportSummaryRows(s, english());
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[4], std::pair(u"Graphics stress test"_s, u"Overheating"_s));
    EXPECT_EQ(rows[5], std::pair(u"Peak temperature during the test"_s, u"91°C"_s));
    EXPECT_EQ(valueOf(reportSummaryRows(s, arabic()), u"أقصى حرارة أثناء الاختبار"_s), u"91°م"_s);
}

TEST(InspectionReport, Recommendations)
{
    const CriticalIssue spoof = CriticalIssue::cpuSpoof(u"Intel Core i9"_s, u"Intel Core i3"_s);
    EXPECT_EQ(recommendationText(spoof, english()),
        u"The displayed processor name (\"Intel Core i9\") does not match the actual hardware (\"Intel Core i3\") — possible spoofing"_s);
    EXPECT_EQ(recommendationText(spoof, arabic()),
        u"اسم المعالج المعروض (\"Intel Core i9\") لا يطابق العتاد الفعلي (\"Intel Core i3\") — احتمال انتحال"_s);
    EXPECT_EQ(recommendationText(CriticalIssue::failingDisk(), english()), u"The storage drive is failing — replace it immediately"_s);
    EXPECT_EQ(recommendationText(CriticalIssue::weakBattery(), arabic()), u"صحة البطارية أقل من 40% — استبدال ضروري"_s);
    EXPECT_EQ(recommendationText(CriticalIssue::legacy(u"Old note"_s), arabic()), u"Old note"_s);
}

TEST(InspectionReport, NumberIsTheScanTimeInMilliseconds)
{
    EXPECT_EQ(inspectionReportNumber(kTakenAt), u"BV-1733912345678"_s);
    EXPECT_EQ(inspectionReportNumber(QDateTime::fromMSecsSinceEpoch(1733912345678, QTimeZone(-5 * 3600))), u"BV-1733912345678"_s);
    EXPECT_EQ(inspectionReportNumber(QDateTime::fromMSecsSinceEpoch(0, QTimeZone::utc())), u"BV-0"_s);
}

// ---- The written PDF, read back with poppler's tools.

QString writeReport(const QString& name, const InspectionReportInput& input)
{
    return testing::writeSample(name, testing::await(buildInspectionReportPdf(input, testing::binDir())));
}

const ShopLetterhead kArabicShop { u"مركز الأمل لصيانة الحاسوب"_s, u"+966 55 123 4567"_s, u"شارع الملك فهد، الرياض"_s,
    u"ضمان 30 يوماً على القطع"_s };

TEST(InspectionReport, EveryMachineInBothLanguages)
{
    // Worked out by hand from each machine's stored summary.
    const struct {
        QString machine;
        QStringList english;
    } machines[] = {
        { u"healthy_laptop"_s,
            { u"A+"_s, u"98/100"_s, u"Excellent — like new"_s, u"LENOVO 20W000T9US"_s, u"16.0 GB — Dual-Channel"_s,
                u"94% — 87 cycles"_s, u"Storage (SSD)"_s, u"476.9 GB — Health 98% — Healthy — Wear 2%"_s,
                u"1920 × 1080 @ 60 Hz"_s } },
        { u"worn_laptop"_s,
            { u"48/100"_s, u"Bad"_s, u"HP HP EliteBook 840 G5"_s, u"38% — 742 cycles"_s,
                u"465.8 GB — Health 5% — Danger — back up your data!"_s, u"Recommendations"_s,
                u"The storage drive is failing — replace it immediately"_s,
                u"(\"Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz\") — possible spoofing"_s,
                u"Battery health is below 40% — replacement required"_s } },
        { u"desktop"_s,
            { u"92/100"_s, u"Excellent"_s, u"Dell Inc. OptiPlex 7070"_s, u"None (desktop or dead battery)"_s,
                u"Storage (Mechanical HDD) 931.5 GB — Health 95% — Healthy"_s, u"NVIDIA GeForce GTX 1650"_s } },
        { u"dual_battery_laptop"_s,
            { u"74/100"_s, u"Fair"_s, u"31% — 1104 cycles — 2 batteries in this device — Figures are for the weakest battery"_s,
                u"Battery health is below 40% — replacement required"_s } },
    };
    for (const auto& m : machines) {
        const ScanSummary summary = fixtureSummary(m.machine);
        for (const QString& language : { u"en"_s, u"ar"_s }) {
            SCOPED_TRACE((m.machine + u" "_s + language).toStdString());
            const QString path = writeReport(u"inspection-"_s + m.machine + u"-"_s + language,
                { language, inspectionReportNumber(kTakenAt), kTakenAt, kArabicShop, summary });
            const QString text = flatText(path);
            QStringList expected { u"BV-1733912345678"_s, u"2024/12/11 10:19"_s, u"مركز الأمل لصيانة الحاسوب"_s, summary.cpuName };
            if (language == u"en"_s) {
                expected << u"+966 55 123 4567 —"_s << u"Page 1 of 1"_s << u"Brenvik"_s << m.english;
                EXPECT_EQ(text.contains(u"Recommendations"_s), !summary.criticalIssues.empty());
            } else {
                expected << u"صفحة 1 من 1"_s << u"العنصر"_s << u"القيمة"_s << u"نظام التشغيل"_s << u"كرت الرسوميات"_s
                         << u"ضمان 30 يومًا على القطع"_s;
            }
            for (const QString& reading : expected) {
                EXPECT_TRUE(containsWords(text, reading)) << reading.toStdString() << "\n" << text.toStdString();
            }
            EXPECT_EQ(pdfFonts(path), (QStringList { u"Tajawal-Bold yes"_s, u"Tajawal-Regular yes"_s }));
        }
    }
}

TEST(InspectionReport, EmptyShopAndEmptyScanUseTheFallbacks)
{
    const QString english = flatText(writeReport(u"inspection-empty-en"_s, { u"en"_s, u"BV-0"_s, kTakenAt, {}, {} }));
    for (const QString& part : { u"Device inspection report Brenvik Report No.: BV-0"_s, u"- No grade — none of the scored "_s,
             u"Unknown device"_s, u"Operating system -"_s, u"Processor -"_s, u"Memory 0 B"_s,
             u"Battery None (desktop or dead battery)"_s, u"Issued by Brenvik Page 1 of 1"_s }) {
        EXPECT_TRUE(containsWords(english, part)) << part.toStdString() << "\n" << english.toStdString();
    }
    EXPECT_FALSE(english.contains(u"Recommendations"_s));
    EXPECT_FALSE(english.contains(u"Display"_s));

    const QString arabic = flatText(writeReport(u"inspection-empty-ar"_s, { u"ar"_s, u"BV-0"_s, kTakenAt, {}, {} }));
    for (const QString& part : { u"تقرير فحص جهاز"_s, u"جهاز غير معروف"_s, u"صدر بواسطة"_s }) {
        EXPECT_TRUE(containsWords(arabic, part)) << part.toStdString() << "\n" << arabic.toStdString();
    }
}

TEST(InspectionReport, ArabicLetterheadPrintsThePhoneAsWritten)
{
    const QString path = writeReport(u"inspection-phone-ar"_s,
        { u"ar"_s, u"BV-1"_s, kTakenAt, kArabicShop, fixtureSummary(u"healthy_laptop"_s) });
    const std::vector<WordBox> words = wordBoxes(path);
    const auto find = [&words](const QString& piece) -> const WordBox* {
        for (const WordBox& w : words) {
            if (w.page == 1 && w.text.contains(piece)) {
                return &w;
            }
        }
        return nullptr;
    };
    const WordBox* plus = find(u"+"_s);
    const WordBox* first = find(u"966"_s);
    const WordBox* last = find(u"4567"_s);
    ASSERT_TRUE(plus && first && last);
    // Read left to right: the plus, then 966 and on to 4567.
    EXPECT_LE(plus->box.left(), first->box.left());
    EXPECT_LT(first->box.left(), last->box.left());
    EXPECT_LT(plus->box.center().x(), last->box.left());
}

TEST(InspectionReport, GradeCircleKeepsItsDistanceFromTheHeaderRule)
{
    const QImage page = testing::pageImage(
        writeReport(u"inspection-spacing-en"_s, { u"en"_s, u"BV-1"_s, kTakenAt, kArabicShop, fixtureSummary(u"healthy_laptop"_s) }),
        1, 72);
    ASSERT_FALSE(page.isNull());
    const auto isGrey = [](QRgb p) { return qAbs(qRed(p) - 0xBD) < 40 && qAbs(qGreen(p) - 0xBD) < 40 && qAbs(qBlue(p) - 0xBD) < 40; };
    const auto isGreen = [](QRgb p) { return qGreen(p) > qRed(p) + 60 && qGreen(p) > qBlue(p) + 40; };
    // The header rule: the first row grey across most of the page's width.
    int rule = -1;
    for (int y = 0; y < page.height() / 2 && rule < 0; ++y) {
        int grey = 0;
        for (int x = 40; x < page.width() - 40; ++x) {
            grey += isGrey(page.pixel(x, y)) ? 1 : 0;
        }
        if (grey > (page.width() - 80) * 9 / 10) {
            rule = y;
        }
    }
    int circleTop = -1;
    for (int y = rule + 1; y < page.height() / 2 && circleTop < 0; ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (isGreen(page.pixel(x, y))) {
                circleTop = y;
                break;
            }
        }
    }
    ASSERT_GE(rule, 0);
    ASSERT_GT(circleTop, rule);
    // The body opens with a 14-point gap under the header's 1-point rule.
    EXPECT_GE(circleTop - rule, 14);
    EXPECT_LE(circleTop - rule, 17);
}

TEST(InspectionReport, LongTextsStayInsideThePageFrame)
{
    const QString longWord = QString(u"X"_s).repeated(400);
    const QString longName = QStringList(100, u"Electronics"_s).join(u' ');
    ShopLetterhead shop { longName, QString(u"9"_s).repeated(300), QStringList(60, u"شارع طويل جداً"_s).join(u' '),
        QStringList(80, u"Warranty"_s).join(u' ') };
    ScanSummary summary = fixtureSummary(u"worn_laptop"_s);
    summary.model = longWord;
    summary.cpuName = QStringList(200, u"Intel(R) Core(TM)"_s).join(u' ');
    summary.criticalIssues.push_back(CriticalIssue::cpuSpoof(longWord, longName));
    for (int i = 0; i < 40; ++i) {
        summary.disks.push_back({ u"ssd"_s, u"healthy"_s, 1 << 30, 90, 10 });
    }
    for (const QString& language : { u"en"_s, u"ar"_s }) {
        SCOPED_TRACE(language.toStdString());
        const QString path = writeReport(u"inspection-long-"_s + language, { language, u"BV-1"_s, kTakenAt, shop, summary });
        const std::vector<WordBox> words = wordBoxes(path);
        ASSERT_FALSE(words.empty());
        int pages = 0;
        for (const WordBox& w : words) {
            pages = std::max(pages, w.page);
            // The frame: 28 points at the sides and the top, 36 at the foot; a hair for rounding.
            EXPECT_GE(w.box.left(), 28 - 0.5) << w.text.toStdString();
            EXPECT_LE(w.box.right(), 595.28 - 28 + 0.5) << w.text.toStdString();
            EXPECT_GE(w.box.top(), 28 - 0.5) << w.text.toStdString();
            EXPECT_LE(w.box.bottom(), 841.89 - 36 + 0.5) << w.text.toStdString();
        }
        EXPECT_GE(pages, 3);
        const QString text = flatText(path);
        if (language == u"en"_s) {
            EXPECT_TRUE(text.contains(u"Page 1 of %1"_s.arg(pages)));
            EXPECT_TRUE(text.contains(u"Page %1 of %1"_s.arg(pages)));
        }
        // The letterhead is cut to two lines ending in an ellipsis on every
        // page; the body keeps every character, breaking the 400-letter word.
        const QString raw = pdfText(path);
        EXPECT_EQ(raw.count(u"…"_s), pages * 3);
        EXPECT_EQ(raw.count(u'X'), 2 * 400);
        static const QRegularExpression xRun(u"X+"_s);
        for (auto it = xRun.globalMatch(raw); it.hasNext();) {
            EXPECT_LT(it.next().capturedLength(), 400);
        }
        EXPECT_EQ(text.count(u"Intel(R) Core(TM)"_s), 200 + 2);
    }
}

} // namespace
} // namespace brenvik

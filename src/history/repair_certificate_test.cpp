#include "base/app_localizations.h"
#include "history/document_locale.h"
#include "history/document_test_support.h"
#include "history/inventory_test_support.h"
#include "history/pdf_test_support.h"
#include "history/repair_certificate.h"
#include "testing/test_support.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;
using testing::arabic;
using testing::containsWords;
using testing::english;
using testing::flatText;
using testing::marks;
using testing::WordBox;

using testing::inventory::kGiB;

// 2024-12-11 10:19:05.678 UTC; the before scan 45 days earlier.
const QDateTime kAfterAt = QDateTime::fromMSecsSinceEpoch(1733912345678, QTimeZone::utc());
const QDateTime kBeforeAt = kAfterAt.addDays(-45);

ScanSummary beforeRepair()
{
    ScanSummary s;
    s.manufacturer = u"HP"_s;
    s.model = u"EliteBook 840 G5"_s;
    s.osCaption = u"Microsoft Windows 11 Pro"_s;
    s.cpuName = u"Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz"_s;
    s.ramTotalBytes = 8 * kGiB;
    s.batteryPresent = true;
    s.batteryHealthPercent = 38;
    s.batteryCycleCount = 742;
    s.disks = { { u"ssd"_s, u"warning"_s, 256 * kGiB, 61, 35 } };
    s.gpuStressVerdict = u"overheating"_s;
    s.gpuStressMaxTempC = 96.4;
    s.score = 48;
    s.gradeLabel = u"D"_s;
    return s;
}

ScanSummary afterRepair()
{
    ScanSummary s = beforeRepair();
    s.ramTotalBytes = 16 * kGiB;
    s.ramDualChannel = true;
    s.batteryHealthPercent = 97;
    s.batteryCycleCount = 3;
    s.disks = { { u"ssd"_s, u"healthy"_s, 512 * kGiB, 100, 0 } };
    s.gpuStressVerdict = u"healthy"_s;
    s.gpuStressMaxTempC = 71;
    s.score = 86;
    s.gradeLabel = u"B+"_s;
    return s;
}

RepairCertificateInput certificate(const QString& locale, ScanSummary before = beforeRepair(), ScanSummary after = afterRepair())
{
    RepairCertificateInput input;
    input.locale = locale;
    input.number = repairCertificateNumber(kAfterAt);
    input.beforeStartedAt = kBeforeAt;
    input.afterStartedAt = kAfterAt;
    input.result = compareScans(before, after);
    input.before = std::move(before);
    input.after = std::move(after);
    input.customerName = u"Nadia Haddad"_s;
    input.fingerprintText = u"9F2C61D07AB34E5F8812C0DE"_s;
    input.letterhead = { u"Al Amin Repairs"_s, u"+971 4 555 0101"_s, u"Deira, Dubai"_s, u"90-day warranty on parts"_s };
    return input;
}

ScanSession session(const QString& customer)
{
    ScanSession s;
    s.customerName = customer;
    return s;
}

TEST(RepairCertificate, NumberCustomerAndFingerprint)
{
    EXPECT_EQ(repairCertificateNumber(kAfterAt), u"BVC-1733912345678"_s);
    EXPECT_EQ(repairCertificateNumber(QDateTime::fromMSecsSinceEpoch(1733912345678, QTimeZone(3 * 3600))), u"BVC-1733912345678"_s);
    EXPECT_EQ(repairCertificateNumber(QDateTime::fromSecsSinceEpoch(1733912345)), u"BVC-1733912345000"_s);

    EXPECT_EQ(certificateCustomerName(session(u"Before"_s), session(u"After"_s)), u"After"_s);
    EXPECT_EQ(certificateCustomerName(session(u"Before"_s), session(QString())), u"Before"_s);
    EXPECT_EQ(certificateCustomerName(session(QString()), session(QString())), QString());

    const auto withFingerprint = [](const QString& fingerprint) {
        Device device;
        device.fingerprint = fingerprint;
        return device;
    };
    const Device device = withFingerprint(u"9f2c61d07ab34e5f8812c0de77aa55bb9f2c61d07ab34e5f8812c0de77aa55bb"_s);
    const QString deviceId = u"5b1e0c7a-3f44-4d0e-9a51-7c2f1e0b9d33"_s;
    const struct {
        std::optional<Device> row;
        QString deviceId;
        QString expected;
    } cases[] = {
        { device, deviceId, u"9F2C61D07AB34E5F8812C0DE"_s },
        { std::nullopt, deviceId, u"5B1E0C7A-3F44-4D0E-9A51-"_s },
        // 23 characters are too few to be used; 24 are enough.
        { withFingerprint(u"abcdefghijklmnopqrstuvw"_s), deviceId, u"5B1E0C7A-3F44-4D0E-9A51-"_s },
        { withFingerprint(u"abcdefghijklmnopqrstuvwx"_s), deviceId, u"ABCDEFGHIJKLMNOPQRSTUVWX"_s },
        // Taken as it is: no trimming.
        { withFingerprint(u"  abcdefghijklmnopqrstuvwxyz"_s), deviceId, u"  ABCDEFGHIJKLMNOPQRSTUV"_s },
        { std::nullopt, u"short-id"_s, u"SHORT-ID"_s },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(certificateFingerprintText(c.row, c.deviceId), c.expected);
    }
}

TEST(RepairCertificate, QrTextHasSixLinesInTheDocumentsLanguage)
{
    const RepairCertificateInput input = certificate(u"en"_s);
    EXPECT_EQ(certificateQrText(input.after, input.before, input.number, input.fingerprintText, english()),
        u"Brenvik | Repair certificate\nNo.: BVC-1733912345678\nDevice: HP EliteBook 840 G5\nBefore: 48/100 (D)\n"
        "After: 86/100 (B+)\nFingerprint: 9F2C61D07AB34E5F8812C0DE"_s);
    EXPECT_EQ(certificateQrText(input.after, input.before, input.number, input.fingerprintText, arabic()),
        u"Brenvik | شهادة إصلاح\nرقم: BVC-1733912345678\nالجهاز: HP EliteBook 840 G5\nقبل: 48/100 (D)\n"
        "بعد: 86/100 (B+)\nبصمة: 9F2C61D07AB34E5F8812C0DE"_s);
    // Unreadable summaries: no device name and no scores.
    EXPECT_EQ(certificateQrText({}, {}, u"BVC-0"_s, u"ID"_s, english()),
        u"Brenvik | Repair certificate\nNo.: BVC-0\nDevice: \nBefore: -\nAfter: -\nFingerprint: ID"_s);
}

TEST(RepairCertificate, Colours)
{
    EXPECT_EQ(comparisonStatusColor(ComparisonStatus::improved), QColor(0x16, 0xA3, 0x4A));
    EXPECT_EQ(comparisonStatusColor(ComparisonStatus::degraded), QColor(0xF5, 0x9E, 0x0B));
    EXPECT_EQ(comparisonStatusColor(ComparisonStatus::unchanged), QColor(0x61, 0x61, 0x61));
    EXPECT_EQ(comparisonStatusColor(ComparisonStatus::attention), QColor(0xDC, 0x26, 0x26));
    EXPECT_EQ(comparisonStatusColor(ComparisonStatus::hardwareChanged), QColor(0x7C, 0x3A, 0xED));

    const std::pair<std::optional<std::int64_t>, QRgb> scores[] = {
        { 100, 0xFF16A34A },
        { 88, 0xFF16A34A },
        { 87, 0xFF65A30D },
        { 70, 0xFF65A30D },
        { 69, 0xFFF59E0B },
        { 55, 0xFFF59E0B },
        { 54, 0xFFDC2626 },
        { 0, 0xFFDC2626 },
        { std::nullopt, 0xFF757575 },
    };
    for (const auto& [score, rgb] : scores) {
        EXPECT_EQ(certificateScoreColor(score).rgba(), rgb) << (score ? *score : -1);
    }
}

// Every text of the content's rows and boxes, in order.
QStringList textsOf(const std::vector<DocumentBlock>& blocks)
{
    QStringList texts;
    const auto addRow = [&texts](const DocumentRow& row) {
        for (const DocumentCell& cell : row.cells) {
            texts << cell.text;
        }
    };
    for (const DocumentBlock& block : blocks) {
        if (const auto* row = std::get_if<DocumentRow>(&block)) {
            addRow(*row);
        } else if (const auto* box = std::get_if<DocumentBox>(&block)) {
            for (const DocumentRow& boxRow : box->rows) {
                addRow(boxRow);
            }
        }
    }
    return texts;
}

TEST(RepairCertificate, ArabicCellsAreFencedRunByRun)
{
    const DocumentLocale locale(u"ar"_s);
    const QStringList texts = textsOf(repairCertificateContent(locale, certificate(u"ar"_s)).body);
    for (const QString& expected : {
             // A cell without Arabic letters is fenced whole.
             marks(u"|8 GB|"_s),
             marks(u"|16 GB|"_s),
             // A mixed cell only in its Latin runs.
             marks(u"|61%| · تحذير"_s),
             marks(u"|100%| · سليم"_s),
             // The temperature note prints °C between marks.
             marks(u"تحسّن\nأقصى حرارة: |96°C| \u200F←\u200F |71°C|"_s),
         }) {
        EXPECT_TRUE(texts.contains(expected)) << expected.toStdString() << "\n" << texts.join(u'|').toStdString();
    }
    EXPECT_TRUE(texts.contains(marks(u"الزبون: |Nadia Haddad|"_s)));
}

TEST(RepairCertificate, WithoutCustomerOrDeviceNameTheFallbacksShow)
{
    RepairCertificateInput input = certificate(u"en"_s, ScanSummary {}, ScanSummary {});
    input.customerName.clear();
    const DocumentLocale locale(u"en"_s);
    const DocumentContent content = repairCertificateContent(locale, input);
    // No customer line: the device block opens the body.
    ASSERT_FALSE(content.body.empty());
    const auto* block = std::get_if<DocumentBox>(&content.body.front());
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(textsOf({ content.body.front() }), (QStringList { u"Device"_s, u"Processor: -"_s }));
    // An empty result leaves the table its header row alone.
    const QStringList texts = textsOf(content.body);
    EXPECT_EQ(texts.mid(texts.indexOf(u"Comparison table"_s) + 1), (QStringList { u"Item"_s, u"Before"_s, u"After"_s, u"Verdict"_s }));
}

// ---- The written PDF.

// Windows has its symbol font, which draws the arrows and the warning sign
// Tajawal lacks; here DejaVu Sans plays it.
class CertificatePdf : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(m_windows.path()).mkpath(u"Fonts"_s));
        ASSERT_TRUE(QFile::copy(u"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"_s, m_windows.filePath(u"Fonts/seguisym.ttf"_s)));
    }

    static QString write(const QString& name, const RepairCertificateInput& input)
    {
        return testing::writeSample(name, testing::await(buildRepairCertificatePdf(input, testing::binDir())));
    }

private:
    QTemporaryDir m_windows;
    testing::ScopedEnvironment m_windir { "WINDIR", m_windows.path() };
};

void expectWords(const QString& text, const QStringList& expected)
{
    for (const QString& words : expected) {
        EXPECT_TRUE(containsWords(text, words)) << words.toStdString() << "\n" << text.toStdString();
    }
}

TEST_F(CertificatePdf, SeededPairInBothLanguages)
{
    const QString englishPath = write(u"certificate-en"_s, certificate(u"en"_s));
    expectWords(flatText(englishPath),
        { u"Al Amin Repairs Certificate No.: BVC-1733912345678"_s, u"+971 4 555 0101 · Deira, Dubai"_s,
            u"Customer: Nadia Haddad"_s, u"HP EliteBook 840 G5"_s, u"Microsoft Windows 11 Pro"_s,
            u"Processor: Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz"_s, u"48/100"_s, u"+38"_s, u"Change"_s, u"86/100"_s,
            u"Hardware changed between the two scans — the certificate reflects a partly different machine"_s,
            u"• Memory: 8 GB → 16 GB (upgrade)"_s, u"Comparison table"_s, u"Item Before After Verdict"_s,
            u"Overall score 48/100 (D) 86/100 (B+) Improved Difference: +38 points"_s,
            u"Battery health 38% 97% Improved"_s, u"Battery charge cycles 742 3 No change Difference: -739"_s,
            u"Weakest disk health 61% · Warning 100% · Healthy Improved"_s,
            u"SSD cell wear 35% 0% Improved Wear increases naturally with use"_s,
            u"Memory size 8 GB 16 GB Hardware changed Memory upgrade"_s,
            u"Graphics stress test Overheating Stable Improved Peak temperature: 96°C → 71°C"_s,
            u"Scan the code to view and verify the certificate summary"_s, u"Pre-repair scan: 2024/10/27 10:19"_s,
            u"Post-repair scan: 2024/12/11 10:19"_s, u"90-day warranty on parts Page 1 of 1"_s });
    const QStringList fonts = testing::pdfFonts(englishPath);
    EXPECT_TRUE(fonts.contains(u"Tajawal-Regular yes"_s) && fonts.contains(u"Tajawal-Bold yes"_s)) << fonts.join(u", "_s).toStdString();
    for (const QString& font : fonts) {
        EXPECT_TRUE(font.endsWith(u" yes"_s)) << font.toStdString();
    }

    const QString arabicPath = write(u"certificate-ar"_s, certificate(u"ar"_s));
    // Poppler reads a shadda onto the letter before its own, so words with one are left out.
    expectWords(flatText(arabicPath),
        { u"BVC-1733912345678"_s, u"رقم الشهادة"_s, u"الزبون"_s, u"Nadia Haddad"_s, u"المعالج"_s, u"الفارق"_s,
            u"عتاد بين الفحصين"_s, u"8 GB"_s, u"16 GB"_s, u"ترقية"_s, u"جدول المقارنة"_s, u"البند قبل بعد الحكم"_s,
            u"النتيجة العامة"_s, u"ترقية ذاكرة"_s, u"الشهادة والتحقق منها"_s, u"2024/12/11 10:19"_s, u"صفحة 1 من 1"_s });
    // Read from the right: the memory before, the arrow, the memory after.
    const std::vector<WordBox> words = testing::wordBoxes(arabicPath);
    const auto arrow = std::find_if(words.begin(), words.end(), [](const WordBox& w) { return w.text == u"←"_s; });
    ASSERT_NE(arrow, words.end());
    const auto onArrowLine = [&](const QString& text) {
        return std::find_if(words.begin(), words.end(),
            [&](const WordBox& w) { return w.text == text && qAbs(w.box.center().y() - arrow->box.center().y()) < 3; });
    };
    ASSERT_NE(onArrowLine(u"8"_s), words.end());
    ASSERT_NE(onArrowLine(u"16"_s), words.end());
    EXPECT_GT(onArrowLine(u"8"_s)->box.left(), arrow->box.right());
    EXPECT_LT(onArrowLine(u"16"_s)->box.right(), arrow->box.left());
    const QStringList arabicFonts = testing::pdfFonts(arabicPath);
    EXPECT_TRUE(arabicFonts.contains(u"Tajawal-Regular yes"_s) && arabicFonts.contains(u"Tajawal-Bold yes"_s));
    for (const QString& font : arabicFonts) {
        EXPECT_TRUE(font.endsWith(u" yes"_s)) << font.toStdString();
    }
}

TEST_F(CertificatePdf, EmptyShopAndPhoneOnlyLetterheads)
{
    RepairCertificateInput input = certificate(u"en"_s);
    input.letterhead = {};
    const QString empty = flatText(write(u"certificate-empty-shop-en"_s, input));
    expectWords(empty, { u"Repair & verification certificate Certificate No.: BVC-1733912345678"_s, u"Issued by Brenvik Page 1 of 1"_s });
    EXPECT_FALSE(empty.contains(u" · Deira"_s));

    input.locale = u"ar"_s;
    const QString arabicEmpty = flatText(write(u"certificate-empty-shop-ar"_s, input));
    expectWords(arabicEmpty, { u"شهادة إصلاح"_s, u"صدر بواسطة"_s, u"Brenvik"_s });

    input.locale = u"en"_s;
    input.letterhead.phone = u"+971 4 555 0101"_s;
    const QString phoneOnly = testing::pdfText(write(u"certificate-phone-only-en"_s, input));
    EXPECT_TRUE(phoneOnly.contains(u"+971 4 555 0101\n"_s)) << phoneOnly.toStdString();
    EXPECT_FALSE(phoneOnly.contains(u"+971 4 555 0101 ·"_s));
}

// The page at 72 dots per inch, and the score row found by the word "Change" under the change.
struct ScoreRow {
    QImage page;
    QRectF change;
    QRectF changeText;
};

ScoreRow scoreRowOf(const QString& pdf, const QString& changeText)
{
    ScoreRow row { testing::pageImage(pdf, 1, 72), {}, {} };
    for (const WordBox& word : testing::wordBoxes(pdf)) {
        if (word.page == 1 && word.text == u"Change"_s) {
            row.change = word.box;
        }
        if (word.page == 1 && word.text == changeText && row.changeText.isNull()) {
            row.changeText = word.box;
        }
    }
    return row;
}

// Whether some pixel of the area is close to the colour.
bool holdsColour(const QImage& image, const QRectF& area, const QColor& colour)
{
    const QRect pixels = area.toAlignedRect().intersected(image.rect());
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            const QColor p = image.pixelColor(x, y);
            if (qAbs(p.red() - colour.red()) < 24 && qAbs(p.green() - colour.green()) < 24 && qAbs(p.blue() - colour.blue()) < 24) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(CertificatePdf, ScoreChangeAndCircleColours)
{
    const QColor green(0x16, 0xA3, 0x4A);
    const QColor red(0xDC, 0x26, 0x26);
    const QColor amber(0xF5, 0x9E, 0x0B);
    const QColor grey(0x75, 0x75, 0x75);
    ScanSummary before;
    before.score = 70;
    before.gradeLabel = u"B"_s;
    ScanSummary after = before;

    const ScoreRow equal = scoreRowOf(write(u"certificate-equal-en"_s, certificate(u"en"_s, before, after)), u"="_s);
    ASSERT_FALSE(equal.change.isNull());
    ASSERT_FALSE(equal.changeText.isNull());
    EXPECT_TRUE(holdsColour(equal.page, equal.changeText, green));

    before.score = 72;
    after.score = 65;
    after.gradeLabel = u"C"_s;
    const ScoreRow worse = scoreRowOf(write(u"certificate-worse-en"_s, certificate(u"en"_s, before, after)), u"-7"_s);
    ASSERT_FALSE(worse.changeText.isNull());
    EXPECT_TRUE(holdsColour(worse.page, worse.changeText, red));
    // The circles, 92 points tall, beside the change column: grey before it, amber after it.
    const qreal middle = (worse.changeText.top() + worse.change.bottom()) / 2;
    const QRectF beforeCircle(worse.change.left() - 16 - 92, middle - 46, 92, 92);
    const QRectF afterCircle(worse.change.right() + 16 - 4, middle - 46, 100, 92);
    EXPECT_TRUE(holdsColour(worse.page, beforeCircle, grey));
    EXPECT_FALSE(holdsColour(worse.page, beforeCircle, amber));
    EXPECT_TRUE(holdsColour(worse.page, afterCircle, amber));
}

// What zbarimg reads from the QR code of the certificate's page at 300 dpi.
QString decodedQr(const QString& pdf)
{
    const QImage page = testing::pageImage(pdf, 1, 300);
    EXPECT_FALSE(page.isNull());
    const QString picture = pdf.chopped(4) + u"-page1-300dpi.png"_s;
    QString text = testing::run(u"zbarimg"_s, { u"--quiet"_s, u"--raw"_s, u"-Sbinary"_s, picture });
    text.chop(text.endsWith(u'\n') ? 1 : 0);
    return text;
}

TEST_F(CertificatePdf, QrCodeReadsBackExactlyInBothLanguages)
{
    for (const QString& language : { u"en"_s, u"ar"_s }) {
        const RepairCertificateInput input = certificate(language);
        const AppLocalizations& catalogue = language == u"en"_s ? english() : arabic();
        const QString expected = certificateQrText(input.after, input.before, input.number, input.fingerprintText, catalogue);
        EXPECT_EQ(decodedQr(write(u"certificate-qr-"_s + language, input)), expected);
    }
}

TEST_F(CertificatePdf, LongNamesWrapAndStayInsideThePageFrame)
{
    const QString longWord = QString(u"X"_s).repeated(400);
    const QString longName = QStringList(100, u"Electronics"_s).join(u' ');
    RepairCertificateInput input = certificate(u"en"_s);
    input.before.model = longWord;
    input.before.cpuName = QStringList(200, u"Intel(R) Core(TM)"_s).join(u' ');
    input.after.cpuName = QStringList(200, u"AMD Ryzen(TM)"_s).join(u' ');
    input.result = compareScans(input.before, input.after);
    input.customerName = longName;
    input.letterhead = { longName, QString(u"9"_s).repeated(300), QStringList(60, u"شارع طويل جداً"_s).join(u' '),
        QStringList(80, u"Warranty"_s).join(u' ') };
    for (const QString& language : { u"en"_s, u"ar"_s }) {
        SCOPED_TRACE(language.toStdString());
        input.locale = language;
        const QString path = write(u"certificate-long-"_s + language, input);
        const std::vector<WordBox> words = testing::wordBoxes(path);
        ASSERT_FALSE(words.empty());
        int pages = 0;
        for (const WordBox& w : words) {
            pages = std::max(pages, w.page);
            EXPECT_GE(w.box.left(), 28 - 0.5) << w.text.toStdString();
            EXPECT_LE(w.box.right(), 595.28 - 28 + 0.5) << w.text.toStdString();
            EXPECT_GE(w.box.top(), 28 - 0.5) << w.text.toStdString();
            EXPECT_LE(w.box.bottom(), 841.89 - 36 + 0.5) << w.text.toStdString();
        }
        EXPECT_GE(pages, 2);
        const QString text = flatText(path);
        if (language == u"en"_s) {
            EXPECT_TRUE(text.contains(u"Page %1 of %1"_s.arg(pages)));
        }
        // Every letter of the body's texts is printed: the 400-letter model in
        // the device block and both processor names in the box, the table and the block.
        const QString raw = testing::pdfText(path);
        EXPECT_EQ(raw.count(u'X'), 400);
        EXPECT_EQ(raw.count(u"Ryzen(TM)"_s), 2 * 200);
        EXPECT_EQ(raw.count(u"Intel(R)"_s), 3 * 200);
    }
}

} // namespace
} // namespace brenvik

#include "history/inspection_report.h"

#include "base/app_localizations.h"
#include "base/formatters.h"
#include "history/document_blocks.h"
#include "history/document_drawings.h"
#include "history/document_fonts.h"
#include "history/document_formatters.h"
#include "history/document_locale.h"
#include "history/document_palette.h"
#include "scan/disk_labels.h"
#include "scan/enum_names.h"

#include <QPainter>
#include <QStringList>

namespace brenvik {

namespace {

using namespace Qt::Literals::StringLiterals;

const QString kReportDash = u"-"_s;
const QString kSeparator = u" — "_s;

QString batteryValue(const ScanSummary& summary, const AppLocalizations& l)
{
    if (!summary.batteryPresent) {
        return l.reportNoBattery();
    }
    QStringList parts;
    parts << (summary.batteryHealthPercent ? formatPercent(*summary.batteryHealthPercent) : kReportDash);
    if (summary.batteryCycleCount) {
        parts << l.cycleCountMessage(*summary.batteryCycleCount);
    }
    if (summary.batteryCount > 1) {
        parts << l.batteryCountMessage(summary.batteryCount);
        if (summary.batteryHealthPercent) {
            parts << l.reportWeakestBattery();
        }
    }
    return parts.join(kSeparator);
}

std::pair<QString, QString> diskRow(const DiskSummary& disk, const AppLocalizations& l)
{
    const std::optional<MediaKind> kind = enumFromName<MediaKind>(kMediaKindNames, disk.mediaKind.toLower());
    const QString item = l.reportStorageLead() + mediaKindLabel(kind.value_or(MediaKind::unspecified), l) + u")"_s;
    QStringList parts;
    parts << formatByteSize(disk.sizeBytes);
    parts << (disk.healthPercent ? l.reportHealthLead() + formatPercent(static_cast<double>(*disk.healthPercent))
                                 : l.reportHealthNotMeasured());
    if (disk.healthPercent || disk.verdict != u"unmeasured"_s) {
        const std::optional<DiskVerdict> verdict = diskVerdictByName(disk.verdict);
        parts << (verdict ? diskVerdictLabel(*verdict, l) : l.reportUnavailable());
    }
    if (disk.wearPercent) {
        parts << l.reportWearLead() + formatPercent(static_cast<double>(*disk.wearPercent));
    }
    return { item, parts.join(kSeparator) };
}

std::vector<DocumentBlock> header(const DocumentLocale& locale, const InspectionReportInput& input)
{
    const AppLocalizations& l = locale.catalogue();
    const ShopLetterhead& shop = input.letterhead;
    std::vector<DocumentBlock> blocks;

    DocumentCell title = textCell(locale.wrapLatinRuns(shop.shopName.isEmpty() ? l.reportDefaultTitle() : shop.shopName),
        { 18, true }, locale.textAlign());
    title.maxLines = 2;
    DocumentCell product = textCell(
        u"Brenvik"_s, { 11, false, DocumentPalette::grey }, endAlignment(locale) | Qt::AlignVCenter, DocumentCell::Width::natural);
    appendBlock(blocks, DocumentRow { { title, product }, 0, 0, std::nullopt, std::nullopt });

    QStringList contact;
    if (!shop.phone.isEmpty()) {
        contact << printedPhone(locale, shop.phone);
    }
    if (!shop.address.isEmpty()) {
        contact << locale.wrapLatinRuns(shop.address);
    }
    if (!contact.isEmpty()) {
        appendBlock(blocks, DocumentGap { 2 });
        DocumentCell line = textCell(contact.join(kSeparator), { 10, false, DocumentPalette::darkGrey }, locale.textAlign());
        line.maxLines = 2;
        appendBlock(blocks, DocumentRow { { line }, 0, 0, std::nullopt, std::nullopt });
    }
    appendBlock(blocks, DocumentGap { 8 });
    // The date is fenced too: its two numbers would otherwise swap places in
    // a right-to-left line.
    DocumentCell number = textCell(l.reportNumberLabel() + locale.wrapLatinRuns(input.number), { 10 }, locale.textAlign());
    DocumentCell date = textCell(locale.wrapLtr(formatDocumentDate(input.takenAt)), { 10 }, endAlignment(locale),
        DocumentCell::Width::natural);
    appendBlock(blocks, DocumentRow { { number, date }, 0, 0, std::nullopt, std::nullopt });
    appendBlock(blocks, DocumentRule { 1, DocumentPalette::lineGrey });
    return blocks;
}

DocumentDrawing gradeCircle(const DocumentLocale& locale, const ScanSummary& summary)
{
    const QColor color = reportGradeColor(summary.gradeLabel);
    // Latin texts alone on their line: fenced so that "B+" keeps its sign after the letter.
    const QString label = locale.wrapLtr(summary.gradeLabel.isEmpty() ? kReportDash : summary.gradeLabel);
    const QString score = locale.wrapLtr(summary.score ? QString::number(*summary.score) + u"/100"_s : kReportDash);
    return DocumentDrawing { 110, [color, label, score](const DocumentCanvas& canvas, QPainter& painter, const QRectF& area) {
                                const qreal size = canvas.px(110);
                                const QRectF circle(area.center().x() - size / 2, area.top(), size, size);
                                paintScoreCircle(canvas, painter, circle, canvas.px(4), color, label, { 30, true, color }, score, { 11 });
                            } };
}

void addSummaryTable(std::vector<DocumentBlock>& blocks, const DocumentLocale& locale, const ScanSummary& summary)
{
    const AppLocalizations& l = locale.catalogue();
    const qreal itemWidth = kContentWidth / 3.4;
    const GridLines grid { 0.5, DocumentPalette::lineGrey };
    const auto tableRow = [&](const QString& item, const QString& value, bool headerRow) {
        const DocumentTextStyle style { 10, headerRow };
        DocumentCell itemCell = textCell(item, style, locale.cellAlignment(), DocumentCell::Width::fixed);
        itemCell.points = itemWidth;
        const DocumentCell valueCell = textCell(value, style, locale.cellAlignment());
        return DocumentRow { { itemCell, valueCell }, 6, 4, grid,
            headerRow ? std::optional<QColor>(DocumentPalette::headerFill) : std::nullopt };
    };
    appendBlock(blocks, tableRow(l.reportItemHeader(), l.reportValueHeader(), true));
    for (const auto& [item, value] : reportSummaryRows(summary, l)) {
        appendBlock(blocks, tableRow(locale.fenceCell(item), locale.fenceCell(value), false));
    }
}

std::vector<DocumentBlock> body(const DocumentLocale& locale, const ScanSummary& summary)
{
    const AppLocalizations& l = locale.catalogue();
    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignAbsolute;
    const DocumentTextStyle sectionTitle { 13, true };
    std::vector<DocumentBlock> blocks;
    appendBlock(blocks, DocumentGap { 14 });
    appendBlock(blocks, gradeCircle(locale, summary));
    appendBlock(blocks, DocumentGap { 6 });
    appendBlock(blocks, paragraph(locale.wrapLatinRuns(gradeVerdictText(reportGrade(summary), l)), { 11 }, centred));
    appendBlock(blocks, DocumentGap { 4 });
    const QString name = deviceName(summary);
    appendBlock(blocks, paragraph(locale.wrapLatinRuns(name.isEmpty() ? l.reportUnknownDevice() : name), { 13, true }, centred));
    appendBlock(blocks, DocumentGap { 16 });
    appendBlock(blocks, paragraph(l.reportScanSummaryTitle(), sectionTitle, locale.textAlign()));
    appendBlock(blocks, DocumentGap { 8 });
    addSummaryTable(blocks, locale, summary);
    appendBlock(blocks, DocumentGap { 16 });
    if (!summary.criticalIssues.empty()) {
        appendBlock(blocks, paragraph(l.reportRecommendationsTitle(), sectionTitle, locale.textAlign()));
        appendBlock(blocks, DocumentGap { 8 });
        for (const CriticalIssue& issue : summary.criticalIssues) {
            const DocumentCell bullet = textCell(u"• "_s, { 11 }, locale.textAlign(), DocumentCell::Width::natural);
            const DocumentCell text = textCell(locale.wrapLatinRuns(recommendationText(issue, l)), { 11 }, locale.textAlign());
            appendBlock(blocks, DocumentRow { { bullet, text }, 0, 0, std::nullopt, std::nullopt });
            appendBlock(blocks, DocumentGap { 4 });
        }
        appendBlock(blocks, DocumentGap { 16 });
    }
    return blocks;
}

} // namespace

std::optional<Grade> reportGrade(const ScanSummary& summary)
{
    for (Grade grade : { Grade::aPlus, Grade::a, Grade::bPlus, Grade::b, Grade::c, Grade::d, Grade::f }) {
        if (gradeLabel(grade) == summary.gradeLabel) {
            return grade;
        }
    }
    if (summary.score) {
        return gradeFor(*summary.score);
    }
    return std::nullopt;
}

QString gradeVerdictText(std::optional<Grade> grade, const AppLocalizations& l)
{
    if (!grade) {
        return l.reportGradeNone();
    }
    switch (*grade) {
    case Grade::aPlus:
        return l.reportGradeAPlus();
    case Grade::a:
        return l.reportGradeA();
    case Grade::bPlus:
        return l.reportGradeBPlus();
    case Grade::b:
        return l.reportGradeB();
    case Grade::c:
        return l.reportGradeC();
    case Grade::d:
        return l.reportGradeD();
    case Grade::f:
        break;
    }
    return l.reportGradeF();
}

QColor reportGradeColor(const QString& gradeLabel)
{
    if (gradeLabel.isEmpty()) {
        return DocumentPalette::slate;
    }
    switch (gradeLabel.front().unicode()) {
    case u'A':
        return DocumentPalette::green;
    case u'B':
        return DocumentPalette::lime;
    case u'C':
        return DocumentPalette::amber;
    default:
        return DocumentPalette::red;
    }
}

std::vector<std::pair<QString, QString>> reportSummaryRows(const ScanSummary& summary, const AppLocalizations& l)
{
    std::vector<std::pair<QString, QString>> rows;
    rows.emplace_back(l.reportOperatingSystem(), summary.osCaption.isEmpty() ? kReportDash : summary.osCaption);
    rows.emplace_back(l.reportProcessor(), summary.cpuName.isEmpty() ? kReportDash : summary.cpuName);
    rows.emplace_back(l.reportMemory(), formatByteSize(summary.ramTotalBytes) + (summary.ramDualChannel ? u" — Dual-Channel"_s : QString()));
    rows.emplace_back(l.reportBattery(), batteryValue(summary, l));
    for (const DiskSummary& disk : summary.disks) {
        rows.push_back(diskRow(disk, l));
    }
    if (!summary.primaryGpuName.isEmpty()) {
        rows.emplace_back(l.reportGraphicsCard(), summary.primaryGpuName);
    }
    if (summary.resolution || summary.refreshRateHz) {
        const QString resolution = summary.resolution.value_or(l.reportUnknown());
        const QString refresh = summary.refreshRateHz ? QString::number(*summary.refreshRateHz) + l.reportHertzUnit() : l.reportUnknown();
        rows.emplace_back(l.reportDisplay(), DocumentLocale(l.localeName()).wrapLtr(resolution + u" @ "_s + refresh));
    }
    if (summary.gpuStressVerdict) {
        rows.emplace_back(l.reportGpuStressTest(), gpuStressVerdictLabel(*summary.gpuStressVerdict, l));
        if (summary.gpuStressMaxTempC) {
            rows.emplace_back(l.reportGpuStressPeakTemperature(), formatTemperature(*summary.gpuStressMaxTempC, &l));
        }
    }
    return rows;
}

QString recommendationText(const CriticalIssue& issue, const AppLocalizations& l)
{
    switch (issue.kind) {
    case CriticalIssue::Kind::failingDisk:
        return l.reportFailingDiskAdvice();
    case CriticalIssue::Kind::cpuSpoof:
        return l.reportCpuSpoofLead() + u'"' + issue.shown + u'"' + l.reportCpuSpoofMiddle() + u'"' + issue.actual + u'"'
            + l.reportCpuSpoofTail();
    case CriticalIssue::Kind::weakBattery:
        return l.reportWeakBatteryAdvice();
    case CriticalIssue::Kind::legacy:
        break;
    }
    return issue.text;
}

QString inspectionReportNumber(const QDateTime& takenAt)
{
    return u"BV-"_s + QString::number(takenAt.toMSecsSinceEpoch());
}

DocumentContent inspectionReportContent(const DocumentLocale& locale, const InspectionReportInput& input)
{
    DocumentContent content;
    content.direction = locale.textDirection();
    content.header = header(locale, input);
    content.body = body(locale, input.summary);
    content.footer = [locale, letterhead = input.letterhead](int page, int pageCount) {
        return letterheadFooter(locale, letterhead, page, pageCount);
    };
    return content;
}

QCoro::Task<void> layoutInspectionReport(QPagedPaintDevice& device, InspectionReportInput input, QString programFolder)
{
    const DocumentTheme theme = co_await loadDocumentFonts(programFolder);
    const DocumentLocale locale(input.locale);
    paintDocument(inspectionReportContent(locale, input), theme, device);
}

QCoro::Task<QByteArray> buildInspectionReportPdf(InspectionReportInput input, QString programFolder)
{
    const DocumentLayoutCallback layout = [input, programFolder](QPagedPaintDevice& device) {
        return layoutInspectionReport(device, input, programFolder);
    };
    co_return co_await renderPdf(layout);
}

} // namespace brenvik

#include "history/repair_certificate.h"

#include "base/app_localizations.h"
#include "history/comparison_labels.h"
#include "history/comparison_texts.h"
#include "history/document_blocks.h"
#include "history/document_drawings.h"
#include "history/document_fonts.h"
#include "history/document_formatters.h"
#include "history/document_locale.h"
#include "history/document_palette.h"

#include <QPainter>
#include <QStringList>
#include <QTextLayout>

#include <algorithm>
#include <memory>

namespace brenvik {

namespace {

using namespace Qt::Literals::StringLiterals;

const QString kCertificateDash = u"-"_s;

constexpr qreal kCircle = 92;
constexpr qreal kQrSide = 96;

std::vector<DocumentBlock> header(const DocumentLocale& locale, const RepairCertificateInput& input)
{
    const AppLocalizations& l = locale.catalogue();
    const ShopLetterhead& shop = input.letterhead;
    std::vector<DocumentBlock> blocks;

    DocumentCell title = textCell(locale.wrapLatinRuns(shop.shopName.isEmpty() ? l.certificateDefaultTitle() : shop.shopName),
        { 17, true }, locale.textAlign());
    // The header repeats on every page: a long name is cut so that the body keeps its room.
    title.maxLines = 2;
    const DocumentCell number = textCell(locale.wrapLatinRuns(l.certificateNumberLabel() + input.number), { 10 },
        endAlignment(locale) | Qt::AlignVCenter, DocumentCell::Width::natural);
    appendBlock(blocks, DocumentRow { { title, number }, 0, 0, std::nullopt, std::nullopt });

    QStringList contact;
    if (!shop.phone.isEmpty()) {
        contact << printedPhone(locale, shop.phone);
    }
    if (!shop.address.isEmpty()) {
        contact << locale.wrapLatinRuns(shop.address);
    }
    if (!contact.isEmpty()) {
        appendBlock(blocks, DocumentGap { 2 });
        DocumentCell line = textCell(contact.join(u" · "_s), { 9, false, DocumentPalette::darkGrey }, locale.textAlign());
        line.maxLines = 2;
        appendBlock(blocks, DocumentRow { { line }, 0, 0, std::nullopt, std::nullopt });
    }
    appendBlock(blocks, DocumentGap { 6 });
    appendBlock(blocks, DocumentRule { 1, DocumentPalette::lineGrey });
    appendBlock(blocks, DocumentGap { 10 });
    return blocks;
}

DocumentBox deviceBlock(const DocumentLocale& locale, const ScanSummary& before)
{
    const AppLocalizations& l = locale.catalogue();
    const Qt::Alignment start = locale.textAlign();
    const QString name = deviceName(before);
    DocumentBox box { {}, 10, DocumentPalette::blockFill, std::nullopt, 6 };
    box.rows.push_back(paragraph(locale.wrapLatinRuns(name.isEmpty() ? l.certificateDevice() : name), { 13, true }, start));
    if (!before.osCaption.isEmpty()) {
        box.rows.push_back(paragraph(locale.wrapLatinRuns(before.osCaption), { 9 }, start));
    }
    box.rows.push_back(paragraph(
        locale.wrapLatinRuns(l.certificateProcessorLead() + (before.cpuName.isEmpty() ? kCertificateDash : before.cpuName)), { 9 }, start));
    return box;
}

struct ScoreCircle {
    QString label;
    QString caption;
    QColor color;
};

ScoreCircle scoreCircle(const DocumentLocale& locale, const ScanSummary& summary, const QColor& color)
{
    // Alone on their lines and fenced whole, so that "B+" keeps its sign after the letter.
    return { locale.wrapLtr(summary.gradeLabel.isEmpty() ? kCertificateDash : summary.gradeLabel),
        locale.wrapLtr(summary.score ? QString::number(*summary.score) + u"/100"_s : kCertificateDash), color };
}

// The before circle, the change and the after circle, centred; the before
// circle stands at the start edge.
DocumentDrawing scoreRow(const DocumentLocale& locale, const RepairCertificateInput& input)
{
    const ScoreCircle before = scoreCircle(locale, input.before, DocumentPalette::grey);
    const ScoreCircle after = scoreCircle(locale, input.after, certificateScoreColor(input.after.score));
    QString change = kCertificateDash;
    QColor changeColor = DocumentPalette::grey;
    if (input.before.score && input.after.score) {
        const std::int64_t difference = *input.after.score - *input.before.score;
        change = difference == 0 ? u"="_s : locale.wrapLtr(formatSignedDelta(difference));
        changeColor = difference < 0 ? DocumentPalette::red : DocumentPalette::green;
    }
    const QString caption = locale.catalogue().certificateChange();
    const bool rightToLeft = locale.isRightToLeft();
    return DocumentDrawing { kCircle,
        [before, after, change, changeColor, caption, rightToLeft](
            const DocumentCanvas& canvas, QPainter& painter, const QRectF& area) {
            const DocumentTextStyle changeStyle { 22, true, changeColor };
            const DocumentTextStyle captionStyle { 9 };
            const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignAbsolute;
            const qreal circle = canvas.px(kCircle);
            const qreal space = canvas.px(16);
            const qreal middle
                = std::ceil(std::max(canvas.naturalWidth(change, changeStyle), canvas.naturalWidth(caption, captionStyle)));
            const qreal left = area.center().x() - (2 * circle + 2 * space + middle) / 2;
            const qreal right = left + 2 * circle + 2 * space + middle;
            const QRectF startCircle(rightToLeft ? right - circle : left, area.top(), circle, circle);
            const QRectF endCircle(rightToLeft ? left : right - circle, area.top(), circle, circle);
            const qreal border = canvas.px(3);
            paintScoreCircle(canvas, painter, startCircle, border, before.color, before.label, { 26, true, before.color },
                before.caption, { 10 });
            paintScoreCircle(
                canvas, painter, endCircle, border, after.color, after.label, { 26, true, after.color }, after.caption, { 10 });

            const std::unique_ptr<QTextLayout> changeText = canvas.layoutText(change, changeStyle, centred, middle);
            const std::unique_ptr<QTextLayout> captionText = canvas.layoutText(caption, captionStyle, centred, middle);
            const qreal changeHeight = changeText->boundingRect().height();
            const qreal top = area.top() + (circle - changeHeight - captionText->boundingRect().height()) / 2;
            const qreal x = left + circle + space;
            DocumentCanvas::drawLayout(painter, *changeText, changeStyle.color, QPointF(x, top));
            DocumentCanvas::drawLayout(painter, *captionText, captionStyle.color, QPointF(x, top + changeHeight));
        } };
}

DocumentBox hardwareBox(const DocumentLocale& locale, const ComparisonResult& result)
{
    const AppLocalizations& l = locale.catalogue();
    const Qt::Alignment start = locale.textAlign();
    DocumentBox box { {}, 10, DocumentPalette::paleAmber, GridLines { 1, DocumentPalette::amber }, 6 };
    box.rows.push_back(
        paragraph(locale.wrapLatinRuns(u"⚠ "_s + l.certificateHardwareChanged()), { 10, false, DocumentPalette::brown }, start));
    for (const HardwareChange& change : result.hardwareChanges) {
        box.rows.push_back(paragraph(locale.wrapLatinRuns(u"• "_s + hardwareChangeText(change, l)), { 9 }, start));
    }
    return box;
}

void addComparisonTable(std::vector<DocumentBlock>& blocks, const DocumentLocale& locale, const ComparisonResult& result)
{
    const AppLocalizations& l = locale.catalogue();
    const GridLines grid { 0.5, DocumentPalette::lineGrey };
    const auto fixed = [](DocumentCell cell, qreal points) {
        cell.width = DocumentCell::Width::fixed;
        cell.points = points;
        return cell;
    };
    const auto row = [&](const QString& item, const QString& before, const QString& after, const QString& verdict,
                         const DocumentTextStyle& style, const DocumentTextStyle& verdictStyle, Qt::Alignment verdictAlignment,
                         std::optional<QColor> fill) {
        return DocumentRow { { fixed(textCell(item, style, locale.cellAlignment()), kContentWidth * 0.24),
                                 textCell(before, style, locale.cellAlignment()), textCell(after, style, locale.cellAlignment()),
                                 fixed(textCell(verdict, verdictStyle, verdictAlignment), kContentWidth * 0.30) },
            5, 5, grid, fill };
    };
    const DocumentTextStyle headerStyle { 10, true };
    appendBlock(blocks,
        row(l.certificateItemHeader(), l.certificateBeforeHeader(), l.certificateAfterHeader(), l.certificateVerdictHeader(),
            headerStyle, headerStyle, locale.cellAlignment(), DocumentPalette::headerFill));
    for (const ComparisonRow& line : result.rows) {
        QString verdict = comparisonStatusLabel(line.status, l);
        if (line.note) {
            verdict += u'\n' + comparisonNoteText(*line.note, l);
        }
        appendBlock(blocks,
            row(locale.wrapLatinRuns(comparisonMetricLabel(line.metric, l)), locale.fenceCell(formatComparisonCell(line.before, l)),
                locale.fenceCell(formatComparisonCell(line.after, l)), locale.wrapLatinRuns(verdict), { 9 },
                { 9, false, comparisonStatusColor(line.status) }, locale.textAlign(), std::nullopt));
    }
}

// The QR code and beside it, at the start edge, what it is and the scans it
// compares; the two centred together, the code first from the start edge.
DocumentDrawing qrBlock(const DocumentLocale& locale, const RepairCertificateInput& input)
{
    const AppLocalizations& l = locale.catalogue();
    const QString qrText = certificateQrText(input.after, input.before, input.number, input.fingerprintText, l);
    const QStringList lines { locale.wrapLatinRuns(l.certificatePreRepair() + formatDocumentDate(input.beforeStartedAt)),
        locale.wrapLatinRuns(l.certificatePostRepair() + formatDocumentDate(input.afterStartedAt)),
        locale.wrapLatinRuns(l.certificateNumberLabel() + input.number) };
    const QString prompt = l.certificateScanPrompt();
    const Qt::Alignment start = locale.textAlign();
    const bool rightToLeft = locale.isRightToLeft();
    return DocumentDrawing { kQrSide,
        [qrText, prompt, lines, start, rightToLeft](const DocumentCanvas& canvas, QPainter& painter, const QRectF& area) {
            const DocumentTextStyle promptStyle { 10, true };
            const DocumentTextStyle lineStyle { 9 };
            const qreal side = canvas.px(kQrSide);
            const qreal gap = canvas.px(14);
            qreal widest = canvas.naturalWidth(prompt, promptStyle);
            for (const QString& line : lines) {
                widest = std::max(widest, canvas.naturalWidth(line, lineStyle));
            }
            const qreal column = std::min(std::ceil(widest), area.width() - side - gap);
            std::vector<std::pair<std::unique_ptr<QTextLayout>, QColor>> texts;
            texts.emplace_back(canvas.layoutText(prompt, promptStyle, start, column), promptStyle.color);
            for (const QString& line : lines) {
                texts.emplace_back(canvas.layoutText(line, lineStyle, start, column), lineStyle.color);
            }
            qreal height = canvas.px(4);
            for (const auto& [text, color] : texts) {
                height += text->boundingRect().height();
            }
            const qreal left = area.center().x() - (side + gap + column) / 2;
            const QRectF code(rightToLeft ? left + column + gap : left, area.top(), side, side);
            paintQrCode(painter, qrText, code);

            const qreal x = rightToLeft ? left : left + side + gap;
            qreal y = area.top() + (side - height) / 2;
            for (std::size_t i = 0; i < texts.size(); ++i) {
                DocumentCanvas::drawLayout(painter, *texts[i].first, texts[i].second, QPointF(x, y));
                y += texts[i].first->boundingRect().height() + (i == 0 ? canvas.px(4) : 0);
            }
        } };
}

std::vector<DocumentBlock> body(const DocumentLocale& locale, const RepairCertificateInput& input)
{
    const AppLocalizations& l = locale.catalogue();
    std::vector<DocumentBlock> blocks;
    if (!input.customerName.isEmpty()) {
        appendBlock(blocks,
            paragraph(locale.wrapLatinRuns(l.certificateCustomer() + u' ' + input.customerName), { 11 }, locale.textAlign()));
        appendBlock(blocks, DocumentGap { 8 });
    }
    appendBlock(blocks, deviceBlock(locale, input.before));
    appendBlock(blocks, DocumentGap { 12 });
    appendBlock(blocks, scoreRow(locale, input));
    appendBlock(blocks, DocumentGap { 14 });
    if (!input.result.hardwareChanges.empty()) {
        appendBlock(blocks, hardwareBox(locale, input.result));
        appendBlock(blocks, DocumentGap { 14 });
    }
    appendBlock(blocks, paragraph(l.comparisonTableTitle(), { 13, true }, locale.textAlign()));
    appendBlock(blocks, DocumentGap { 6 });
    addComparisonTable(blocks, locale, input.result);
    appendBlock(blocks, DocumentGap { 18 });
    appendBlock(blocks, qrBlock(locale, input));
    return blocks;
}

} // namespace

QString repairCertificateNumber(const QDateTime& afterStartedAt)
{
    return u"BVC-"_s + QString::number(afterStartedAt.toMSecsSinceEpoch());
}

QString certificateCustomerName(const ScanSession& before, const ScanSession& after)
{
    return after.customerName.isEmpty() ? before.customerName : after.customerName;
}

QString certificateFingerprintText(const std::optional<Device>& device, const QString& deviceId)
{
    const QString& source = device && device->fingerprint.size() > 23 ? device->fingerprint : deviceId;
    return source.left(24).toUpper();
}

QString certificateQrText(const ScanSummary& after, const ScanSummary& before, const QString& number,
    const QString& fingerprintText, const AppLocalizations& l)
{
    return QStringList { l.certificateQrTitle(), l.certificateQrNumber() + number, l.certificateQrDevice() + deviceName(before),
        l.certificateQrBefore() + scoreText(before), l.certificateQrAfter() + scoreText(after),
        l.certificateQrFingerprint() + fingerprintText }
        .join(u'\n');
}

QColor comparisonStatusColor(ComparisonStatus status)
{
    switch (status) {
    case ComparisonStatus::improved:
        return DocumentPalette::green;
    case ComparisonStatus::degraded:
        return DocumentPalette::amber;
    case ComparisonStatus::unchanged:
        return DocumentPalette::darkGrey;
    case ComparisonStatus::attention:
        return DocumentPalette::red;
    case ComparisonStatus::hardwareChanged:
        break;
    }
    return DocumentPalette::violet;
}

QColor certificateScoreColor(std::optional<std::int64_t> score)
{
    if (!score) {
        return DocumentPalette::grey;
    }
    if (*score >= 88) {
        return DocumentPalette::green;
    }
    if (*score >= 70) {
        return DocumentPalette::lime;
    }
    return *score >= 55 ? DocumentPalette::amber : DocumentPalette::red;
}

DocumentContent repairCertificateContent(const DocumentLocale& locale, const RepairCertificateInput& input)
{
    DocumentContent content;
    content.direction = locale.textDirection();
    content.header = header(locale, input);
    content.body = body(locale, input);
    content.footer = [locale, letterhead = input.letterhead](int page, int pageCount) {
        return letterheadFooter(locale, letterhead, page, pageCount);
    };
    return content;
}

QCoro::Task<void> layoutRepairCertificate(QPagedPaintDevice& device, RepairCertificateInput input, QString programFolder)
{
    const DocumentTheme theme = co_await loadDocumentFonts(programFolder);
    const DocumentLocale locale(input.locale);
    paintDocument(repairCertificateContent(locale, input), theme, device);
}

QCoro::Task<QByteArray> buildRepairCertificatePdf(RepairCertificateInput input, QString programFolder)
{
    const DocumentLayoutCallback layout = [input, programFolder](QPagedPaintDevice& device) {
        return layoutRepairCertificate(device, input, programFolder);
    };
    co_return co_await renderPdf(layout);
}

} // namespace brenvik

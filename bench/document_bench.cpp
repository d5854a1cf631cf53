// Writing one inspection report (fonts read and registered, layout with
// shaping, wrapping, pagination, header and footer, PDF with embedded fonts)
// against drawing the same texts, one drawText call each, with QPainter into
// a QPdfWriter: the same fonts and output, no layout logic.
#include "history/document_fonts.h"
#include "history/document_locale.h"
#include "history/inspection_report.h"

#include <QBuffer>
#include <QCoro/QCoroTask>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

using namespace brenvik;

InspectionReportInput reportInput()
{
    QFile file(QStringLiteral(BRENVIK_SOURCE_DIR "/src/scan/testdata/worn_laptop/expected_summary.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
    InspectionReportInput input;
    input.locale = QStringLiteral("ar");
    input.takenAt = QDateTime::fromMSecsSinceEpoch(1733912345678, QTimeZone::utc());
    input.number = inspectionReportNumber(input.takenAt);
    input.letterhead = { QStringLiteral("مركز الأمل لصيانة الحاسوب"), QStringLiteral("+966 55 123 4567"),
        QStringLiteral("شارع الملك فهد، الرياض"), QStringLiteral("ضمان 30 يوماً على القطع") };
    input.summary = ScanSummary::fromJson(Json::parse(file.readAll().toStdString()));
    return input;
}

// Every text the report draws, header and footer once.
QStringList reportTexts(const InspectionReportInput& input)
{
    const DocumentContent content = inspectionReportContent(DocumentLocale(input.locale), input);
    QStringList texts;
    const auto collect = [&texts](const std::vector<DocumentBlock>& blocks) {
        for (const DocumentBlock& block : blocks) {
            if (const auto* row = std::get_if<DocumentRow>(&block)) {
                for (const DocumentCell& cell : row->cells) {
                    texts << cell.text;
                }
            }
        }
    };
    collect(content.header);
    collect(content.body);
    collect(content.footer(1, 1));
    // The grade circle's two texts.
    texts << input.summary.gradeLabel << QStringLiteral("48/100");
    return texts;
}

void BM_InspectionReport(benchmark::State& state)
{
    const InspectionReportInput input = reportInput();
    std::int64_t bytes = 0;
    for (auto _ : state) {
        const QByteArray pdf = QCoro::waitFor(buildInspectionReportPdf(input, QStringLiteral(BRENVIK_BIN_DIR)));
        bytes = pdf.size();
        benchmark::DoNotOptimize(pdf.constData());
    }
    state.counters["pdf_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_InspectionReport)->Unit(benchmark::kMillisecond);

void BM_PlainTextLines(benchmark::State& state)
{
    const QStringList texts = reportTexts(reportInput());
    for (auto _ : state) {
        const DocumentTheme theme = QCoro::waitFor(loadDocumentFonts(QStringLiteral(BRENVIK_BIN_DIR)));
        const DocumentFonts fonts(theme);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&buffer);
            writer.setResolution(1200);
            writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
            QPainter painter(&writer);
            painter.setFont(fonts.font(10, false));
            const int lineHeight = writer.height() / (texts.size() + 2);
            for (qsizetype i = 0; i < texts.size(); ++i) {
                painter.drawText(QPoint(400, static_cast<int>((i + 1) * lineHeight)), texts[i]);
            }
        }
        benchmark::DoNotOptimize(buffer.data().constData());
    }
    state.counters["lines"] = static_cast<double>(texts.size());
}
BENCHMARK(BM_PlainTextLines)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

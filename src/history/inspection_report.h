#pragma once

#include "history/document_layout.h"
#include "history/shop_letterhead.h"
#include "scan/critical_issue.h"
#include "scan/health_score.h"
#include "scan/scan_summary.h"

#include <QColor>
#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace brenvik {

class AppLocalizations;
class DocumentLocale;

// The grade whose letter is the summary's label, else the one its score
// reaches; none without either.
std::optional<Grade> reportGrade(const ScanSummary& summary);
QString gradeVerdictText(std::optional<Grade> grade, const AppLocalizations& catalogue);
// By the label's first letter; slate for an empty label.
QColor reportGradeColor(const QString& gradeLabel);

// The rows of the report's scan summary table: item, value.
std::vector<std::pair<QString, QString>> reportSummaryRows(const ScanSummary& summary, const AppLocalizations& catalogue);
QString recommendationText(const CriticalIssue& issue, const AppLocalizations& catalogue);

// "BV-" and the scan's time in whole milliseconds since the epoch.
QString inspectionReportNumber(const QDateTime& takenAt);

// Everything one report shows.
struct InspectionReportInput {
    QString locale;
    QString number;
    QDateTime takenAt;
    ShopLetterhead letterhead;
    ScanSummary summary;
};

DocumentContent inspectionReportContent(const DocumentLocale& locale, const InspectionReportInput& input);

// Lays the report out onto `device` with the document fonts read from under
// `programFolder`.
QCoro::Task<void> layoutInspectionReport(
    QPagedPaintDevice& device, InspectionReportInput input, QString programFolder = QCoreApplication::applicationDirPath());

// The report as PDF bytes.
QCoro::Task<QByteArray> buildInspectionReportPdf(
    InspectionReportInput input, QString programFolder = QCoreApplication::applicationDirPath());

} // namespace brenvik

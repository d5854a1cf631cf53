#pragma once

#include "data/history_records.h"
#include "history/document_layout.h"
#include "history/scan_comparison.h"
#include "history/shop_letterhead.h"
#include "scan/scan_summary.h"

#include <QByteArray>
#include <QColor>
#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

class QPagedPaintDevice;

namespace brenvik {

class AppLocalizations;
class DocumentLocale;

// "BVC-" and the after scan's start in whole milliseconds since the epoch.
QString repairCertificateNumber(const QDateTime& afterStartedAt);

// The after scan's customer, else the before scan's (which may be empty too).
QString certificateCustomerName(const ScanSession& before, const ScanSession& after);

// The first 24 characters of the device's fingerprint in capitals; without a
// device row, or with a fingerprint of fewer than 24 characters, those of the
// after scan's device id.
QString certificateFingerprintText(const std::optional<Device>& device, const QString& deviceId);

// Six lines for any QR reader: title, number, device, both scores, fingerprint.
QString certificateQrText(const ScanSummary& after, const ScanSummary& before, const QString& number,
    const QString& fingerprintText, const AppLocalizations& catalogue);

// The certificate's verdict colours.
QColor comparisonStatusColor(ComparisonStatus status);
// The after score's circle: by the score's band, grey without a score.
QColor certificateScoreColor(std::optional<std::int64_t> score);

// Everything one certificate shows.
struct RepairCertificateInput {
    QString locale;
    QString number;
    ScanSummary before;
    QDateTime beforeStartedAt;
    ScanSummary after;
    QDateTime afterStartedAt;
    ComparisonResult result;
    QString customerName;
    QString fingerprintText;
    ShopLetterhead letterhead;
};

DocumentContent repairCertificateContent(const DocumentLocale& locale, const RepairCertificateInput& input);

// Lays the certificate out onto `device` with the document fonts read from
// under `programFolder`.
QCoro::Task<void> layoutRepairCertificate(
    QPagedPaintDevice& device, RepairCertificateInput input, QString programFolder = QCoreApplication::applicationDirPath());

// The certificate as PDF bytes.
QCoro::Task<QByteArray> buildRepairCertificatePdf(
    RepairCertificateInput input, QString programFolder = QCoreApplication::applicationDirPath());

} // namespace brenvik

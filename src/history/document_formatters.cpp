#include "history/document_formatters.h"

#include "base/app_localizations.h"
#include "base/formatters.h"
#include "scan/scan_summary.h"

#include <QStringList>

namespace brenvik {

QString formatSignedDelta(std::int64_t delta)
{
    return delta > 0 ? QLatin1Char('+') + QString::number(delta) : QString::number(delta);
}

QString formatDocumentDate(const QDateTime& time)
{
    return time.toString(u"yyyy/MM/dd HH:mm");
}

std::optional<DiskVerdict> diskVerdictByName(const QString& name)
{
    return enumFromName<DiskVerdict>(kDiskVerdictNames, name);
}

QString gpuStressVerdictLabel(const QString& name, const AppLocalizations& catalogue)
{
    using Label = QString (AppLocalizations::*)() const;
    static const std::pair<const char*, Label> labels[] = {
        { "healthy", &AppLocalizations::gpuStressVerdictHealthy },
        { "unstable", &AppLocalizations::gpuStressVerdictUnstable },
        { "overheating", &AppLocalizations::gpuStressVerdictOverheating },
        { "lowUtilization", &AppLocalizations::gpuStressVerdictLowUtilization },
        { "unknownMetrics", &AppLocalizations::gpuStressVerdictUnknownMetrics },
    };
    for (const auto& [code, label] : labels) {
        if (name == QLatin1String(code)) {
            return (catalogue.*label)();
        }
    }
    return {};
}

QString deviceName(const ScanSummary& summary)
{
    return joinNonEmpty({ summary.manufacturer, summary.model }, QStringLiteral(" "));
}

} // namespace brenvik

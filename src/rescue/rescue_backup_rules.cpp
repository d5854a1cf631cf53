#include "rescue/rescue_backup_rules.h"

#include "system/probe_errors.h"
#include "system/win32/environment_variables.h"

#include <cmath>

#include <algorithm>

namespace brenvik {

namespace {

constexpr std::int64_t kMinimumMargin = 16 * 1024 * 1024;

class CountVisitor : public TreeVisitor {
public:
    Step entry(const WalkEntry& entry) override
    {
        if (entry.status.kind == FileKind::file) {
            ++m_count.files;
            m_count.bytes += static_cast<std::int64_t>(entry.status.sizeBytes);
        }
        return Step::proceed;
    }
    // A folder that cannot be listed (gone, locked) ends the count where it is.
    Step unreadable(const WalkEntry&, int) override { return Step::stop; }

    const PackageFileCount& count() const { return m_count; }

private:
    PackageFileCount m_count;
};

} // namespace

QString systemDriveLetter()
{
    const std::optional<std::u16string> value = win32::environmentVariable(u"SystemDrive");
    return value ? QString::fromStdU16String(*value) : QStringLiteral("C:");
}

std::optional<QString> systemDriveOf(const QString& destination, const QString& systemDrive)
{
    const QString letter = systemDrive.trimmed().remove(QLatin1Char(':')).toUpper();
    if (letter.size() != 1 || destination.size() < 2 || destination.at(1) != QLatin1Char(':')
        || destination.at(0).toUpper() != letter.at(0)) {
        return std::nullopt;
    }
    return letter + QLatin1Char(':');
}

std::int64_t rescueNeededBytes(const RescueEstimate& estimate, const RescueStepSelection& selection)
{
    std::int64_t total = 0;
    for (const RescueStepId step : rescueOrderedSteps(selection)) {
        total += estimate.bytesOf(step);
    }
    // std::llround rounds halves away from zero.
    const std::int64_t margin = std::llround(static_cast<double>(total) * 0.05);
    return total + std::max(margin, kMinimumMargin);
}

bool rescueEstimateFits(const RescueEstimate& estimate, const RescueStepSelection& selection)
{
    return estimate.freeBytes < 0 || estimate.freeBytes >= rescueNeededBytes(estimate, selection);
}

bool isRescueDestinationReady(const QString& destination, const QString& systemDrive)
{
    return destination.size() >= 3 && destination.at(1) == QLatin1Char(':')
        && !systemDriveOf(destination, systemDrive).has_value();
}

PackageFileCount countPackageFiles(FileLayer& files, const QString& folder)
{
    CountVisitor visitor;
    try {
        files.walk(folder, visitor);
    } catch (const FileSystemError&) {
        // The totals reached so far stand; see the header.
    }
    return visitor.count();
}

} // namespace brenvik

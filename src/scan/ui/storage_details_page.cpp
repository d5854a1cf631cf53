#include "scan/ui/storage_details_page.h"

#include "base/app_theme.h"
#include "scan/storage_view_model.h"
#include "scan/ui/detail_parts.h"
#include "scan/ui/detail_tiles.h"
#include "system/elevation.h"
#include "ui_kit/ui/card_grid.h"
#include "ui_kit/ui/screen_text.h"
#include "ui_kit/ui/value_tile.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>

namespace brenvik {

namespace {

constexpr int kSmartNameWidth = 210;

Icon iconOf(StorageTileKind kind)
{
    switch (kind) {
    case StorageTileKind::health:
        return Icon::healthAndSafety;
    case StorageTileKind::typeBus:
        return Icon::cable;
    case StorageTileKind::spindleSpeed:
        return Icon::album;
    case StorageTileKind::cellWear:
        return Icon::dataUsage;
    case StorageTileKind::temperature:
    case StorageTileKind::timeAboveWarning:
        return Icon::thermostat;
    case StorageTileKind::powerOnHours:
        return Icon::schedule;
    case StorageTileKind::errors:
    case StorageTileKind::mediaErrors:
        return Icon::errorOutline;
    case StorageTileKind::criticalWarning:
        return Icon::reportProblem;
    case StorageTileKind::availableSpare:
        return Icon::layers;
    case StorageTileKind::unsafeShutdowns:
        return Icon::powerSettingsNew;
    case StorageTileKind::dataWritten:
        return Icon::save;
    case StorageTileKind::firmware:
        break;
    }
    return Icon::settingsApplications;
}

// The used share of a volume as a thin rounded bar.
class FillBar : public QWidget {
public:
    FillBar(double fraction, bool nearlyFull, QWidget* parent = nullptr)
        : QWidget(parent), m_fraction(fraction), m_nearlyFull(nearlyFull)
    {
        setFixedHeight(8);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QColor color = m_nearlyFull ? health::warning : themeColor(ThemeColor::primary);
        painter.setBrush(withOpacity(color, 0.18));
        painter.drawRoundedRect(QRectF(rect()), 4, 4);
        const qreal filled = width() * m_fraction;
        if (filled > 0) {
            const qreal left = layoutDirection() == Qt::RightToLeft ? width() - filled : 0;
            painter.setBrush(color);
            painter.drawRoundedRect(QRectF(left, 0, filled, height()), 4, 4);
        }
    }

private:
    double m_fraction;
    bool m_nearlyFull;
};

// The attributes as a table: name, "Value", "Worst" and the raw figure each
// in a column of its own, so the figures of all lines stand under each other.
QWidget* smartTableWidget(const std::vector<SmartLine>& lines, QWidget* parent)
{
    auto* table = new QWidget(parent);
    table->setObjectName(QStringLiteral("smartTable"));
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(4);
    int row = 0;
    for (const SmartLine& line : lines) {
        ScreenLabel* name = makeLabel(QString(), TextStyle::body, table);
        name->setWordWrap(false);
        name->setFixedWidth(kSmartNameWidth);
        name->setText(QFontMetrics(name->font()).elidedText(line.name, Qt::ElideRight, kSmartNameWidth));
        name->setToolTip(line.name);
        grid->addWidget(name, row, 0);
        int column = 1;
        for (const QString& figure : {line.current, line.worst}) {
            ScreenLabel* label = makeLabel(figure, TextStyle::secondary, table);
            label->setWordWrap(false);
            grid->addWidget(label, row, column++);
        }
        ScreenLabel* raw = makeLabel(line.raw, TextStyle::body, table);
        raw->setWordWrap(false);
        raw->setStyleSheet(QStringLiteral("font-family: monospace;"));
        raw->setTextInteractionFlags(Qt::TextSelectableByMouse);
        raw->setToolTip(line.rawTooltip);
        grid->addWidget(raw, row, column);
        ++row;
    }
    grid->setColumnStretch(4, 1);
    return table;
}

QWidget* diskCardWidget(const DiskCard& disk, const AppLocalizations& l)
{
    auto* card = new DetailCard;
    card->setObjectName(QStringLiteral("diskCard"));
    card->column()->addWidget(
        makeCardHeader(iconFor(disk.icon), disk.title, disk.verdictLabel, disk.verdictColor));
    auto* grid = new CardGrid;
    for (const auto& tile : disk.tiles) {
        grid->addTile(new ValueTile(tile.label, tile.value, iconOf(tile.kind), tile.note, tile.accent, true));
    }
    card->column()->addWidget(grid);
    if (disk.showsNvmeSource) {
        card->column()->addWidget(makeLabel(l.storageNvmeSource(), TextStyle::small, card));
    }
    if (!disk.smartLines.empty()) {
        card->column()->addWidget(makeLabel(l.storageSmartHeading(), TextStyle::heading, card));
        card->column()->addWidget(smartTableWidget(disk.smartLines, card));
    }
    if (disk.showsSmartUnsupported) {
        card->column()->addWidget(makeLabel(l.storageSmartUnsupported(), TextStyle::small, card));
    }
    if (disk.showsAdminNote) {
        ScreenLabel* note = makeLabel(l.storageAdminNote(), TextStyle::small, card);
        note->setStyleSheet(QStringLiteral("color: %1;").arg(currentAppTheme().warningText().name()));
        card->column()->addWidget(note);
    }
    return card;
}

QWidget* volumeCardWidget(const VolumeCard& volume)
{
    auto* card = new DetailCard;
    card->setObjectName(QStringLiteral("volumeCard"));
    auto* top = new QWidget(card);
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* icon = new IconView(Icon::folder, 22, top);
    icon->setColor(ThemeColor::primary);
    row->addWidget(icon);
    ScreenLabel* title = makeLabel(volume.title, TextStyle::heading, top);
    title->setWordWrap(false);
    row->addWidget(title);
    row->addStretch(1);
    ScreenLabel* summary = makeLabel(volume.summary, TextStyle::secondary, top);
    summary->setWordWrap(false);
    if (volume.nearlyFull) {
        summary->setStyleSheet(QStringLiteral("color: %1;").arg(health::warning.name()));
    }
    row->addWidget(summary);
    card->column()->addWidget(top);
    card->column()->addWidget(new FillBar(volume.usedFraction, volume.nearlyFull, card));
    card->column()->addWidget(makeLabel(volume.usedText, TextStyle::small, card));
    return card;
}

} // namespace

QList<QWidget*> storageDetailsBody(QWidget* context, const DeviceSnapshot& snapshot, bool elevated)
{
    const AppLocalizations& l = localizationOf(context);
    const StorageDetails details = storageDetails(snapshot.storage, elevated, l);
    if (details.empty) {
        return {makeEmptyText(l.storageNoDisks())};
    }
    QList<QWidget*> parts;
    for (const DiskCard& disk : details.disks) {
        parts << diskCardWidget(disk, l);
    }
    parts << makeLabel(l.storageLogicalVolumes(), TextStyle::title);
    for (const VolumeCard& volume : details.volumes) {
        parts << volumeCardWidget(volume);
    }
    return parts;
}

StorageDetailsPage::StorageDetailsPage(AppContainer& container, QWidget* parent)
    : DetailsScaffold(
          container, quickScanHolder, &AppLocalizations::helpTitleStorage, HelpTopic::storage,
          [](QWidget* context, AppContainer&, const DeviceSnapshot& snapshot) { return storageDetailsBody(context, snapshot, isProcessElevated()); }, parent)
{
}

} // namespace brenvik

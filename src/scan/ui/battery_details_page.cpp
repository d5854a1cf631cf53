#include "scan/ui/battery_details_page.h"

#include "scan/ui/detail_tiles.h"
#include "ui_kit/ui/card_grid.h"
#include "ui_kit/ui/screen_text.h"
#include "ui_kit/ui/status_chip.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace brenvik {

namespace {

ScreenLabel* makeChip(const BatteryChip& chip)
{
    auto* label = new ScreenLabel(chip.text);
    setSurface(label, Surface::outlined);
    label->setStyleSheet(QStringLiteral("padding: 6px 12px; border-radius: 8px;"));
    if (chip.selectable) {
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        label->setCursor(Qt::IBeamCursor);
    }
    return label;
}

QWidget* noBatteryBlock(const AppLocalizations& l)
{
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 60, 0, 0);
    column->setSpacing(12);
    auto* icon = new IconView(Icon::batteryFull, 72, block);
    icon->setColor(QColor::fromRgba(kJudgedSlate));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    ScreenLabel* heading = makeLabel(l.noBatteryHeading(), TextStyle::title, block);
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    ScreenLabel* text = makeLabel(l.noBatteryText(), TextStyle::secondary, block);
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    return block;
}

QWidget* verdictRow(const AppLocalizations& l, const BatteryDetails& details)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(makeLabel(l.overallVerdict(), TextStyle::heading, row));
    layout->addWidget(new StatusChip(details.verdictLabel, details.verdictColor, row));
    layout->addStretch();
    return row;
}

QWidget* chipRow(const std::vector<BatteryChip>& chips)
{
    auto* row = new QWidget;
    auto* layout = new ChipFlowLayout(row);
    for (const BatteryChip& chip : chips) {
        layout->addWidget(makeChip(chip));
    }
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    row->setSizePolicy(policy);
    return row;
}

} // namespace

ChipFlowLayout::ChipFlowLayout(QWidget* parent, int spacing) : QLayout(parent), m_spacing(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

ChipFlowLayout::~ChipFlowLayout()
{
    qDeleteAll(m_items);
}

void ChipFlowLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem* ChipFlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size()) {
        return nullptr;
    }
    invalidate();
    return m_items.takeAt(index);
}

QSize ChipFlowLayout::sizeHint() const
{
    int width = 0;
    for (const QLayoutItem* item : m_items) {
        width += item->sizeHint().width() + m_spacing;
    }
    return {std::max(0, width - m_spacing), heightForWidth(width)};
}

QSize ChipFlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem* item : m_items) {
        size = size.expandedTo(item->minimumSize());
    }
    return size;
}

int ChipFlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

void ChipFlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int ChipFlowLayout::arrange(const QRect& rect, bool apply) const
{
    const bool rtl = parentWidget() != nullptr && parentWidget()->layoutDirection() == Qt::RightToLeft;
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (QLayoutItem* item : m_items) {
        const QSize size = item->sizeHint().boundedTo(QSize(std::max(1, rect.width()), QWIDGETSIZE_MAX));
        if (x > 0 && x + size.width() > rect.width()) {
            x = 0;
            y += rowHeight + m_spacing;
            rowHeight = 0;
        }
        if (apply) {
            const int left = rtl ? rect.right() + 1 - x - size.width() : rect.x() + x;
            item->setGeometry(QRect(QPoint(left, rect.y() + y), size));
        }
        x += size.width() + m_spacing;
        rowHeight = std::max(rowHeight, size.height());
    }
    return m_items.isEmpty() ? 0 : y + rowHeight;
}

BatteryPackCardView::BatteryPackCardView(const BatteryPackCard& card, QWidget* parent) : QFrame(parent)
{
    setSurface(this, Surface::outlined);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 16);
    column->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    auto* icon = new IconView(Icon::batteryFull, 24, this);
    icon->setColor(ThemeColor::primary);
    header->addWidget(icon);
    header->addWidget(makeLabel(card.title, TextStyle::heading, this), 1);
    header->addWidget(new StatusChip(card.verdictLabel, card.verdictColor, this));
    column->addLayout(header);
    column->addWidget(new CardGrid(makeValueTiles(card.tiles, true), this));
    if (!card.serial.isEmpty()) {
        column->addWidget(makeChip({card.serial, true}), 0, Qt::AlignLeading);
    }
}

BatteryDetailsPage::BatteryDetailsPage(AppContainer& container, QWidget* parent)
    : DetailsScaffold<QuickScanNotifier>(container, quickScanHolder, &AppLocalizations::batteryPageTitle, HelpTopic::battery,
          [](QWidget* context, AppContainer&, const DeviceSnapshot& snapshot) { return buildBody(context, snapshot); }, parent)
{
}

QList<QWidget*> BatteryDetailsPage::buildBody(QWidget* context, const DeviceSnapshot& snapshot)
{
    const AppLocalizations& l = localizationOf(context);
    const std::optional<BatteryDetails> details = batteryDetails(l, snapshot.battery);
    if (!details) {
        return {noBatteryBlock(l)};
    }
    QList<QWidget*> parts {verdictRow(l, *details), new CardGrid(makeValueTiles(details->figures, true))};
    if (!details->capacities.empty()) {
        parts << new CardGrid(makeValueTiles(details->capacities, true));
    }
    if (!details->chips.empty()) {
        parts << chipRow(details->chips);
    }
    if (!details->packs.empty()) {
        parts << makeLabel(details->packCountMessage, TextStyle::heading);
        parts << makeLabel(l.weakestBatteryNote(), TextStyle::secondary);
        for (const BatteryPackCard& pack : details->packs) {
            parts << new BatteryPackCardView(pack);
        }
    }
    return parts;
}

} // namespace brenvik

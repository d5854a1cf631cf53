#include "scan/ui/cpu_details_page.h"

#include "scan/ui/detail_parts.h"
#include "ui_kit/ui/card_grid.h"
#include "ui_kit/ui/notice_card.h"
#include "ui_kit/ui/screen_text.h"
#include "ui_kit/ui/status_chip.h"
#include "ui_kit/ui/value_tile.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace brenvik {

namespace {

constexpr int kNameLabelWidth = 150;

Icon iconOf(CpuRowKind kind)
{
    switch (kind) {
    case CpuRowKind::fullName:
        return Icon::developerBoard;
    case CpuRowKind::physicalCores:
        return Icon::memory;
    case CpuRowKind::logicalThreads:
        return Icon::accountTree;
    case CpuRowKind::baseClock:
        return Icon::speed;
    case CpuRowKind::currentClock:
        return Icon::bolt;
    case CpuRowKind::l2Cache:
    case CpuRowKind::l3Cache:
        return Icon::layers;
    case CpuRowKind::socket:
        break;
    }
    return Icon::hardware;
}

Icon identityIcon(CpuIdentityCase identityCase)
{
    switch (identityCase) {
    case CpuIdentityCase::matches:
        return Icon::verifiedUser;
    case CpuIdentityCase::mismatch:
        return Icon::warning;
    case CpuIdentityCase::virtualMachine:
        break;
    }
    return Icon::info;
}

} // namespace

CpuIdentityCardView::CpuIdentityCardView(const CpuIdentityCard& card, QWidget* parent) : QFrame(parent), m_card(card)
{
    setObjectName(QStringLiteral("cpuIdentityCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 16);
    column->setSpacing(10);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    auto* icon = new IconView(identityIcon(card.identityCase), 26, this);
    icon->setColor(card.color);
    header->addWidget(icon, 0, Qt::AlignVCenter);
    ScreenLabel* title = makeLabel(card.title, TextStyle::heading, this);
    title->setStyleSheet(QStringLiteral("color: %1;").arg(card.color.name()));
    header->addWidget(title, 1);
    header->addWidget(new StatusChip(card.chip, card.color, this), 0, Qt::AlignVCenter);
    column->addLayout(header);
    column->addWidget(makeLabel(card.text, TextStyle::body, this));

    if (card.showsNames) {
        const AppLocalizations& l = localizationOf(parent);
        auto* names = new QGridLayout;
        names->setHorizontalSpacing(12);
        names->setVerticalSpacing(6);
        names->setColumnMinimumWidth(0, kNameLabelWidth);
        names->setColumnStretch(1, 1);
        const std::pair<QString, QString> lines[] = {{l.cpuReportedByWindows(), card.reportedName},
                                                     {l.cpuReadFromHardware(), card.hardwareName}};
        int row = 0;
        for (const auto& [label, value] : lines) {
            ScreenLabel* name = makeLabel(label, TextStyle::small, this);
            name->setFixedWidth(kNameLabelWidth);
            names->addWidget(name, row, 0, Qt::AlignTop);
            ScreenLabel* shown = makeLabel(value, TextStyle::strong, this);
            shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
            names->addWidget(shown, row, 1);
            ++row;
        }
        column->addLayout(names);
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

void CpuIdentityCardView::paintEvent(QPaintEvent*)
{
    const bool mismatch = m_card.identityCase == CpuIdentityCase::mismatch;
    paintTintedBox(this, m_card.color, 0.08, mismatch ? 1.0 : 0.45, 12, mismatch ? 1.5 : 1.0);
}

QList<QWidget*> cpuDetailsBody(QWidget* context, const DeviceSnapshot& snapshot)
{
    const AppLocalizations& l = localizationOf(context);
    const CpuDetails details = cpuDetails(snapshot.cpu, l);
    QList<QWidget*> parts;
    if (details.identity) {
        parts << new CpuIdentityCardView(*details.identity, context);
    }
    auto* tiles = new CardGrid({}, nullptr, kWideTileWidth);
    for (const auto& row : details.rows) {
        tiles->addTile(new ValueTile(row.label, row.value, iconOf(row.kind), row.note, row.accent, true));
    }
    parts << tiles;
    parts << makeWrapRow({makeRouteButton(l.cpuStressTestButton(), Icon::thermostat, QStringLiteral("/details/cpu/stress"))});
    return parts;
}

CpuDetailsPage::CpuDetailsPage(AppContainer& container, QWidget* parent)
    : DetailsScaffold(
          container, quickScanHolder, &AppLocalizations::helpTitleCpu, HelpTopic::cpu,
          [](QWidget* context, AppContainer&, const DeviceSnapshot& snapshot) { return cpuDetailsBody(context, snapshot); }, parent)
{
}

} // namespace brenvik

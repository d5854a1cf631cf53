#include "rescue/ui/usb_repair_page.h"

#include "base/app_router.h"
#include "base/app_theme.h"
#include "rescue/ui/usb_disk_card.h"
#include "system/elevation.h"
#include "ui_kit/ui/app_bar.h"
#include "ui_kit/ui/help_sheet.h"
#include "ui_kit/ui/icons.h"
#include "ui_kit/ui/loading_view.h"
#include "ui_kit/ui/message_banner.h"
#include "ui_kit/ui/notice_card.h"
#include "ui_kit/ui/page_column.h"
#include "ui_kit/ui/screen_text.h"

#include <QEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace brenvik {

UsbRepairPage::UsbRepairPage(AppContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_drives(container.read(usbDrivesHolder))
    , m_busy(container.read(usbBusyDrivesHolder))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new AppBar(&AppLocalizations::usbRepairPageTitle, this);
    bar->addBackButton();
    m_rescan = makeIconButton(Icon::refresh, &AppLocalizations::usbRescan, bar);
    connect(m_rescan, &QToolButton::clicked, this, [this] { m_drives.rescan(); });
    bar->addAction(m_rescan);
    bar->addAction(new ScreenHelpButton(HelpTopic::usbRepair));
    layout->addWidget(bar);

    m_column = new PageColumn(this, 1000, 20);
    m_column->column()->setSpacing(16);
    layout->addWidget(m_column, 1);
    m_cardList = new QWidget(m_column->content());
    m_cardLayout = new QVBoxLayout(m_cardList);
    m_cardLayout->setContentsMargins(0, 0, 0, 0);
    m_cardLayout->setSpacing(16);

    connect(&m_drives, &Holder::changed, this, [this] { rebuild(); });
    connect(&m_busy, &Holder::changed, this, [this] { m_rescan->setEnabled(m_busy.isEmpty()); });
    m_rescan->setEnabled(m_busy.isEmpty());
    rebuild();
}

void UsbRepairPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        rebuild();
    }
}

void UsbRepairPage::rebuild()
{
    const AppLocalizations& l = localizationOf(this);
    QVBoxLayout* column = m_column->column();
    // The cards outlive this rebuild; everything else is made anew.
    m_cardList->hide();
    column->removeWidget(m_cardList);
    for (QWidget* part : { m_adminNotice, m_stateView }) {
        if (part != nullptr) {
            part->hide();
            part->deleteLater();
        }
    }
    m_adminNotice = nullptr;
    m_stateView = nullptr;
    while (QLayoutItem* item = column->takeAt(0)) {
        delete item;
    }

    const bool elevated = isProcessElevated();
    if (!elevated) {
        auto* settings = new QPushButton(l.usbAdminSettings());
        settings->setProperty("buttonStyle", QStringLiteral("text"));
        settings->setCursor(Qt::PointingHandCursor);
        connect(settings, &QPushButton::clicked, this, [this] { routerOf(this).go(QStringLiteral("/settings")); });
        m_adminNotice = new NoticeCard(health::warning, Icon::adminPanelSettings, QString(), l.usbAdminNotice(), settings);
        column->addWidget(m_adminNotice);
    }

    const AsyncValue<std::vector<UsbDisk>>& state = m_drives.state();
    if (state.isLoading()) {
        m_view = View::loading;
        m_stateView = new LoadingView(l.usbReadingDrives());
    } else if (state.hasError()) {
        m_view = View::error;
        m_stateView = new MessageBanner(classifyProbeError(state.error()), [this] { m_drives.rescan(); });
    } else if (state.value().empty()) {
        m_view = View::empty;
        m_stateView = new QWidget;
        auto* empty = new QVBoxLayout(m_stateView);
        empty->setContentsMargins(0, 48, 0, 0);
        empty->setSpacing(12);
        auto* icon = new IconView(Icon::usb, 56, m_stateView);
        icon->setColor(ThemeColor::secondaryText);
        empty->addWidget(icon, 0, Qt::AlignHCenter);
        ScreenLabel* text = makeLabel(l.usbNoDrives(), TextStyle::secondary, m_stateView);
        text->setAlignment(Qt::AlignCenter);
        empty->addWidget(text);
    } else {
        m_view = View::list;
    }
    if (m_stateView != nullptr) {
        column->addWidget(m_stateView);
    }
    if (state.hasData()) {
        showCards(state.value(), elevated);
        column->addWidget(m_cardList);
        m_cardList->show();
    } else {
        m_shown.clear();
    }
    column->addStretch();
}

void UsbRepairPage::showCards(const std::vector<UsbDisk>& disks, bool elevated)
{
    QHash<QString, UsbDiskCard*> kept;
    QHash<QString, int> seen;
    m_shown.clear();
    for (const UsbDisk& disk : disks) {
        const QString key = usbDiskIdentityKey(disk);
        const QString slot = key + QLatin1Char('#') + QString::number(seen[key]++);
        UsbDiskCard* card = m_cards.take(slot);
        if (card == nullptr) {
            card = new UsbDiskCard(m_container, disk, elevated, m_cardList);
        } else {
            card->setDisk(disk, elevated);
        }
        kept.insert(slot, card);
        m_shown << card;
    }
    // Disks that left take their cards, and with them their flows, along.
    for (UsbDiskCard* gone : std::as_const(m_cards)) {
        gone->hide();
        gone->deleteLater();
    }
    m_cards = std::move(kept);
    while (QLayoutItem* item = m_cardLayout->takeAt(0)) {
        delete item;
    }
    for (UsbDiskCard* card : std::as_const(m_shown)) {
        m_cardLayout->addWidget(card);
        card->show();
    }
}

} // namespace brenvik

#include "hwtest/ui/ports_test_view.h"

#include "base/app_localizations.h"
#include "base/app_router.h"
#include "base/app_theme.h"
#include "hwtest/ui/interactive_test_frame.h"
#include "system/failure.h"
#include "ui_kit/ui/icons.h"
#include "ui_kit/ui/loading_view.h"
#include "ui_kit/ui/message_banner.h"
#include "ui_kit/ui/screen_text.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace brenvik {

namespace {

const QColor kAddedGreen { 0x16, 0xA3, 0x4A };
const QColor kRemovedAmber { 0xF5, 0x9E, 0x0B };
const QColor kPortSlate { 0x64, 0x74, 0x8B };
constexpr int kMostNewStorage = 8;

QString shownName(const PnpDevice& device)
{
    return device.friendlyName.isEmpty() ? device.instanceId : device.friendlyName;
}

bool isStorageClass(const QString& deviceClass)
{
    return deviceClass == u"DiskDrive" || deviceClass == u"WPD" || deviceClass == u"USB";
}

QString portColored(const QColor& color)
{
    return QStringLiteral("color: %1;").arg(color.name());
}

} // namespace

PnpChangeRow::PnpChangeRow(const PnpDevice& device, bool added, QWidget* parent)
    : QFrame(parent)
    , m_added(added)
{
    setSurface(this, Surface::outlined);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 4, 10, 4);
    row->setSpacing(8);
    auto* icon = new IconView(added ? Icon::add : Icon::removeCircleOutline, 18, this);
    icon->setColor(added ? kAddedGreen : kRemovedAmber);
    row->addWidget(icon);
    m_name = new LineLimitedLabel(shownName(device), 2, this);
    row->addWidget(m_name, 1);
    m_class = makeLabel(device.deviceClass.isEmpty() ? QStringLiteral("?") : device.deviceClass, TextStyle::small, this);
    m_class->setWordWrap(false);
    setSurface(m_class, Surface::outlined);
    m_class->setContentsMargins(8, 2, 8, 2);
    row->addWidget(m_class);
}

QString PnpChangeRow::nameText() const
{
    return m_name->screenText();
}

QString PnpChangeRow::classText() const
{
    return m_class->screenText();
}

PortsTestView::PortsTestView(AppContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_holder(container.read(pnpDevicesHolder))
{
    setAttribute(Qt::WA_StyledBackground);
    setSurface(this, Surface::page);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(24, kTestBodyTopInset, 24, 16);
    watch();
    onLanguageChange(this, [this] { refresh(true); });
}

void PortsTestView::watch()
{
    // A retry drops the stream so a new one starts; the baseline stays.
    disconnect(m_changes);
    m_watch = HolderWatch();
    m_watch = m_holder.watch();
    m_changes = connect(m_holder.current(), &Holder::changed, this, [this] { refresh(); });
    refresh(true);
}

QStringList PortsTestView::newStorageNames() const
{
    QStringList names;
    if (m_storage != nullptr) {
        for (const ScreenLabel* label : m_storage->findChildren<ScreenLabel*>(QStringLiteral("storageName"))) {
            names << label->screenText();
        }
    }
    return names;
}

QList<PnpChangeRow*> PortsTestView::changeRows() const
{
    return m_content != nullptr ? m_content->findChildren<PnpChangeRow*>() : QList<PnpChangeRow*>();
}

void PortsTestView::refresh(bool force)
{
    const AppLocalizations& l = localizationOf(this);
    const PnpDevicesNotifier* notifier = m_holder.current();
    const Shown next = notifier == nullptr        ? Shown::nothing
                       : notifier->state().hasError() ? Shown::error
                       : notifier->state().hasData()  ? Shown::data
                                                      : Shown::loading;
    // Every poll reports, mostly the same devices again; redrawing for
    // those would throw away where the technician has scrolled to.
    if (!force && next == m_shown && (next != Shown::data || notifier->state().value() == m_shownDevices)) {
        return;
    }
    const int scrolledTo = m_changeList != nullptr ? m_changeList->verticalScrollBar()->value() : 0;
    if (m_content != nullptr) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = nullptr;
    m_status = nullptr;
    m_storage = nullptr;
    m_repair = nullptr;
    m_changeList = nullptr;
    m_shown = next;
    m_shownDevices.clear();
    if (next == Shown::nothing) {
        return;
    }
    const auto& state = notifier->state();
    if (next == Shown::error) {
        m_content = new MessageBanner(classifyProbeError(state.error()), [this] { watch(); }, false, this);
        m_column->addWidget(m_content, 0, Qt::AlignTop);
        return;
    }
    if (next == Shown::loading) {
        m_content = new LoadingView(l.portsWatching(), this);
        m_column->addWidget(m_content);
        return;
    }

    const std::vector<PnpDevice>& devices = state.value();
    m_shownDevices = devices;
    if (!m_baseline && !devices.empty()) {
        m_baseline = devices;
    }
    const PnpDeviceDiff diff = m_baseline ? diffPnpDevices(*m_baseline, devices) : PnpDeviceDiff {};

    m_content = new QWidget(this);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(makeLabel(l.portsTestLead(), TextStyle::heading, m_content));
    m_status = makeLabel(l.portsCurrentDevices() + QString::number(devices.size()) + QStringLiteral(" · ")
                             + (m_baseline ? l.portsBaselineSaved() : l.portsBuildingBaseline()),
                         TextStyle::body, m_content);
    m_status->setStyleSheet(portColored(kPortSlate));
    column->addWidget(m_status);

    std::vector<PnpDevice> storage;
    for (const PnpDevice& d : diff.added) {
        if (isStorageClass(d.deviceClass)) {
            storage.push_back(d);
        }
    }
    if (!storage.empty()) {
        m_storage = new QWidget(m_content);
        auto* list = new QVBoxLayout(m_storage);
        list->setContentsMargins(0, 0, 0, 0);
        list->setSpacing(6);
        auto* heading = makeLabel(l.portsNewDevices(), TextStyle::strong, m_storage);
        heading->setStyleSheet(portColored(kAddedGreen));
        list->addWidget(heading);
        for (std::size_t i = 0; i < storage.size() && i < kMostNewStorage; ++i) {
            auto* line = new QHBoxLayout;
            auto* icon = new IconView(Icon::usb, 20, m_storage);
            icon->setColor(kAddedGreen);
            line->addWidget(icon, 0, Qt::AlignTop);
            auto* text = new QVBoxLayout;
            text->setSpacing(0);
            auto* name = makeLabel(shownName(storage[i]), TextStyle::body, m_storage);
            name->setObjectName(QStringLiteral("storageName"));
            text->addWidget(name);
            text->addWidget(makeLabel(storage[i].deviceClass, TextStyle::small, m_storage));
            line->addLayout(text, 1);
            list->addLayout(line);
        }
        m_repair = new QPushButton(l.portsOpenRepairTools(), m_storage);
        setButtonIcon(m_repair, Icon::usb, ThemeColor::primary);
        connect(m_repair, &QPushButton::clicked, this, [this] { routerOf(this).push(QStringLiteral("/details/usb-repair")); });
        list->addWidget(m_repair, 0, Qt::AlignLeading);
        column->addWidget(m_storage);
    }

    column->addWidget(makeLabel(l.portsRecentChanges(), TextStyle::strong, m_content));
    auto* scroll = new QScrollArea(m_content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* rows = new QWidget;
    auto* rowsColumn = new QVBoxLayout(rows);
    rowsColumn->setContentsMargins(0, 0, 0, 0);
    rowsColumn->setSpacing(4);
    for (const PnpDevice& d : diff.added) {
        rowsColumn->addWidget(new PnpChangeRow(d, true, rows));
    }
    for (const PnpDevice& d : diff.removed) {
        rowsColumn->addWidget(new PnpChangeRow(d, false, rows));
    }
    if (diff.added.empty() && diff.removed.empty()) {
        auto* none = makeLabel(l.portsNoChanges(), TextStyle::body, rows);
        none->setStyleSheet(portColored(kPortSlate));
        rowsColumn->addWidget(none);
    }
    rowsColumn->addStretch();
    scroll->setWidget(rows);
    column->addWidget(scroll, 1);
    m_column->addWidget(m_content, 1);
    m_changeList = scroll;
    keepScrollOffset(scrolledTo);
}

void PortsTestView::keepScrollOffset(int offset)
{
    if (offset <= 0) {
        return;
    }
    // The new list can scroll only once it has been laid out, which happens
    // later; it goes where the old one was as soon as it can reach that far.
    // A shorter list stops short of it; scrolling by hand ends the following.
    QScrollBar* bar = m_changeList->verticalScrollBar();
    auto following = std::make_shared<std::pair<QMetaObject::Connection, QMetaObject::Connection>>();
    const auto stop = [following] {
        disconnect(following->first);
        disconnect(following->second);
    };
    following->first = connect(bar, &QScrollBar::rangeChanged, bar, [bar, offset, stop](int, int maximum) {
        bar->setValue(std::min(offset, maximum));
        if (maximum >= offset) {
            stop();
        }
    });
    following->second = connect(bar, &QScrollBar::actionTriggered, bar, stop);
}

} // namespace brenvik

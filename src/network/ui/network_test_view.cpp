#include "network/ui/network_test_view.h"

#include "base/app_theme.h"
#include "network/network_holders.h"
#include "network/network_texts.h"
#include "network/ui/current_connection_card.h"
#include "network/ui/network_parts.h"
#include "base/formatters.h"
#include "hwtest/ui/interactive_test_frame.h"
#include "system/failure.h"
#include "ui_kit/ui/card_grid.h"
#include "ui_kit/ui/icons.h"
#include "ui_kit/ui/loading_view.h"
#include "ui_kit/ui/message_banner.h"
#include "ui_kit/ui/page_column.h"
#include "ui_kit/ui/progress_spinner.h"
#include "ui_kit/ui/pull_to_refresh.h"
#include "ui_kit/ui/screen_text.h"
#include "ui_kit/ui/status_chip.h"
#include "ui_kit/ui/value_tile.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace brenvik {

namespace {

constexpr int kSectionSpacing = 12;

ScreenLabel* makeHeading(const QString& text, QWidget* parent)
{
    ScreenLabel* heading = makeLabel(text, TextStyle::heading, parent);
    heading->setObjectName(QStringLiteral("sectionHeading"));
    return heading;
}

ScreenLabel* makeGreyNote(const QString& text)
{
    return makeColouredLabel(text, health::unknown);
}

Icon reachabilityIcon(ConnectivityVerdict verdict)
{
    switch (verdict) {
    case ConnectivityVerdict::idle:
        return Icon::helpOutline;
    case ConnectivityVerdict::testing:
        return Icon::publicIcon;
    case ConnectivityVerdict::online:
        return Icon::checkCircle;
    case ConnectivityVerdict::offline:
        break;
    }
    return Icon::cancel;
}

// A tile of a card; an empty value shows as "-".
ValueTile* makeTile(const QString& label, const QString& value, Icon icon)
{
    return new ValueTile(label, value, icon, {}, std::nullopt, true);
}

class IpConfigCard : public DetailCard {
public:
    IpConfigCard(const IpConfigEntry& entry, const AppLocalizations& l)
    {
        column()->addWidget(makeCardHeader(Icon::lan, entry.interfaceAlias));
        auto* grid = new CardGrid({}, this);
        grid->addTile(makeTile(l.netTestIpv4Address(), entry.ipv4Address, Icon::lan));
        grid->addTile(makeTile(l.connectionGateway(), entry.gateway, Icon::router));
        grid->addTile(makeTile(l.netTestDns(), entry.dnsServers, Icon::dns));
        column()->addWidget(grid);
    }
};

} // namespace

QString adapterStatusLabel(AdapterStatus status, const AppLocalizations& l)
{
    switch (status) {
    case AdapterStatus::up:
        return l.adapterStatusUp();
    case AdapterStatus::disconnected:
        return l.adapterStatusDisconnected();
    case AdapterStatus::disabled:
        return l.adapterStatusDisabled();
    case AdapterStatus::unknown:
        break;
    }
    return l.adapterStatusUnknown();
}

QColor adapterStatusColor(AdapterStatus status)
{
    switch (status) {
    case AdapterStatus::up:
        return health::good;
    case AdapterStatus::disabled:
        return health::warning;
    case AdapterStatus::disconnected:
    case AdapterStatus::unknown:
        break;
    }
    return health::unknown;
}

QString reachabilityText(const InternetReachabilityState& state, const AppLocalizations& l)
{
    switch (state.verdict) {
    case ConnectivityVerdict::idle:
        return l.reachabilityIdle();
    case ConnectivityVerdict::testing:
        return l.reachabilityTesting();
    case ConnectivityVerdict::online:
        return l.reachabilityOnline() + QString::number(state.latencyMs.value_or(0)) + l.reachabilityMs();
    case ConnectivityVerdict::offline:
        break;
    }
    return l.reachabilityOffline();
}

QColor reachabilityColor(ConnectivityVerdict verdict)
{
    switch (verdict) {
    case ConnectivityVerdict::idle:
        return health::unknown;
    case ConnectivityVerdict::testing:
        return health::info;
    case ConnectivityVerdict::online:
        return health::good;
    case ConnectivityVerdict::offline:
        break;
    }
    return health::critical;
}

AdapterRow::AdapterRow(const NetworkAdapter& adapter, const AppLocalizations& l, QWidget* parent)
    : QFrame(parent)
    , m_wireless(isWirelessAdapter(adapter))
{
    setSurface(this, Surface::card);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(12);
    const QColor color = adapterStatusColor(adapter.status);
    auto* icon = new IconView(m_wireless ? Icon::wifi : Icon::settingsEthernet, 26, this);
    icon->setColor(color);
    row->addWidget(icon, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = makeLabel(adapter.name.isEmpty() ? adapter.description : adapter.name, TextStyle::strong, this);
    texts->addWidget(m_title);
    QStringList details;
    for (const QString& detail : { adapter.macAddress, adapter.linkSpeed }) {
        if (!detail.isEmpty()) {
            details << detail;
        }
    }
    m_subtitle = new LineLimitedLabel(details.join(QStringLiteral(" · ")), 2, this);
    setTextStyle(m_subtitle, TextStyle::secondary);
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);

    m_chip = new StatusChip(adapterStatusLabel(adapter.status, l), color, this);
    row->addWidget(m_chip, 0, Qt::AlignVCenter);
}

QString AdapterRow::titleText() const
{
    return m_title->screenText();
}

QString AdapterRow::subtitleText() const
{
    return m_subtitle->screenText();
}

WifiDetailsCard::WifiDetailsCard(const WifiDetails& wifi, const AppLocalizations& l, QWidget* parent)
    : DetailCard(parent)
{
    if (!wifi.isParsed()) {
        column()->addWidget(makeColouredLabel(l.netTestWifiRawLead(), health::warning));
        ScreenLabel* raw = makeLabel(wifi.rawText.isEmpty() ? l.netTestNoOutput() : wifi.rawText, TextStyle::body, this);
        raw->setObjectName(QStringLiteral("wifiRawText"));
        raw->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        raw->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // Windows' own lines keep their order whatever the screen's direction.
        raw->setLayoutDirection(Qt::LeftToRight);
        raw->setAlignment(Qt::AlignLeft);
        column()->addWidget(raw);
        return;
    }
    const QString title = wifi.isConnected() ? wifi.ssid : l.netTestWifiNotConnected();
    if (wifi.signalPercent) {
        const QColor color = signalColor(*wifi.signalPercent);
        column()->addWidget(makeCardHeader(Icon::wifi, title,
            l.connectionSignalLead() + formatPercent(static_cast<double>(*wifi.signalPercent)), color));
        column()->addWidget(new SignalBar(*wifi.signalPercent, color, this));
    } else {
        column()->addWidget(makeCardHeader(Icon::wifi, title));
    }
    auto* grid = new CardGrid({}, this);
    const std::pair<QString, QString> tiles[] = {
        { l.netTestRadioType(), wifi.radioType },
        { l.connectionChannel(), wifi.channel },
        { l.netTestReceiveRate(), wifi.receiveRateMbps.isEmpty() ? QString() : wifi.receiveRateMbps + l.netTestMbps() },
        { l.netTestTransmitRate(), wifi.transmitRateMbps.isEmpty() ? QString() : wifi.transmitRateMbps + l.netTestMbps() },
    };
    for (const auto& [label, value] : tiles) {
        if (!value.isEmpty()) {
            grid->addTile(makeTile(label, value, Icon::settingsInputAntenna));
        }
    }
    column()->addWidget(grid);
}

InternetTestCard::InternetTestCard(const InternetReachabilityState& state, const AppLocalizations& l,
                                   std::function<void()> test, QWidget* parent)
    : DetailCard(parent)
{
    const QColor color = reachabilityColor(state.verdict);
    auto* status = new QWidget(this);
    auto* row = new QHBoxLayout(status);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* icon = new IconView(reachabilityIcon(state.verdict), 26, status);
    icon->setColor(color);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    m_status = makeColouredLabel(reachabilityText(state, l), color, TextStyle::strong);
    row->addWidget(m_status, 1);
    m_test = new QPushButton(l.reachabilityTest(), status);
    setButtonIcon(m_test, Icon::publicIcon, ThemeColor::primary);
    m_test->setEnabled(state.verdict != ConnectivityVerdict::testing);
    connect(m_test, &QPushButton::clicked, this, [test = std::move(test)] { test(); });
    row->addWidget(m_test, 0, Qt::AlignVCenter);
    column()->addWidget(status);
}

QString InternetTestCard::statusText() const
{
    return m_status->screenText();
}

NetworkTestView::NetworkTestView(AppContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_reachability(container.read(internetReachabilityHolder))
    , m_snapshot(container.read(networkSnapshotHolder))
{
    setAttribute(Qt::WA_StyledBackground);
    setSurface(this, Surface::page);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, kTestBodyTopInset, 0, 0);
    column->setSpacing(0);

    m_stack = new QStackedLayout;
    m_loading = new LoadingView(QString(), this);
    m_error = makePlace();
    m_error->setContentsMargins(24, 0, 24, 0);
    m_dataPage = new QWidget(this);
    auto* dataColumn = new QVBoxLayout(m_dataPage);
    dataColumn->setContentsMargins(0, 0, 0, 0);
    dataColumn->setSpacing(0);
    m_refreshing = new ProgressSpinner(24, 3, m_dataPage);
    dataColumn->addWidget(m_refreshing, 0, Qt::AlignHCenter);
    m_list = new PageColumn(m_dataPage);
    m_list->column()->setSpacing(kSectionSpacing);
    dataColumn->addWidget(m_list, 1);
    connect(new PullToRefresh(m_list), &PullToRefresh::refreshRequested, this, [this] { m_snapshot.invalidate(); });
    m_stack->addWidget(m_loading);
    m_stack->addWidget(m_error);
    m_stack->addWidget(m_dataPage);
    column->addLayout(m_stack, 1);

    connect(&m_snapshot, &Holder::changed, this, [this] { rebuild(); });
    connect(&m_reachability, &Holder::changed, this, [this] { showInternetCard(); });
    m_snapshotWatch = m_snapshot.watch();
    onLanguageChange(this, [this] {
        m_shown.reset();
        rebuild();
    });
}

NetworkTestView::~NetworkTestView()
{
    disconnect(&m_snapshot, nullptr, this, nullptr);
    disconnect(&m_reachability, nullptr, this, nullptr);
}

QList<AdapterRow*> NetworkTestView::adapterRows() const
{
    return m_body == Body::data ? m_list->content()->findChildren<AdapterRow*>() : QList<AdapterRow*>();
}

QStringList NetworkTestView::headings() const
{
    QStringList texts;
    if (m_body != Body::data) {
        return texts;
    }
    QLayout* layout = m_list->column();
    for (int i = 0; i < layout->count(); ++i) {
        if (const auto* label = qobject_cast<ScreenLabel*>(layout->itemAt(i)->widget());
            label != nullptr && label->objectName() == u"sectionHeading") {
            texts << label->screenText();
        }
    }
    return texts;
}

InternetTestCard* NetworkTestView::internetCard() const
{
    if (m_body != Body::data || m_internetPlace == nullptr || m_internetPlace->layout()->count() == 0) {
        return nullptr;
    }
    return qobject_cast<InternetTestCard*>(m_internetPlace->layout()->itemAt(0)->widget());
}

void NetworkTestView::rebuild()
{
    const auto& state = m_snapshot.state();
    m_refreshing->setVisible(state.isRefreshing());
    if (state.hasError()) {
        m_body = Body::error;
        m_shown.reset();
        const Failure failure = classifyProbeError(state.error(), QStringLiteral("network_snapshot"));
        fillPlace(m_error, new MessageBanner(failure, [this] { m_snapshot.invalidate(); }));
        m_stack->setCurrentWidget(m_error);
    } else if (state.isLoading()) {
        m_body = Body::loading;
        m_shown.reset();
        m_loading->setMessage(localizationOf(this).netTestLoading());
        m_stack->setCurrentWidget(m_loading);
    } else {
        m_body = Body::data;
        if (m_shown != state.value()) {
            showList(state.value());
        }
        m_stack->setCurrentWidget(m_dataPage);
    }
}

void NetworkTestView::showList(const NetworkSnapshot& snapshot)
{
    const AppLocalizations& l = localizationOf(this);
    m_shown = snapshot;
    m_list->clear();
    QVBoxLayout* column = m_list->column();
    QWidget* content = m_list->content();

    auto* lead = new QWidget(content);
    auto* leadRow = new QHBoxLayout(lead);
    leadRow->setContentsMargins(0, 0, 0, 0);
    leadRow->setSpacing(12);
    leadRow->addWidget(makeLabel(l.netTestLead(), TextStyle::body, lead), 1);
    m_rescan = new QPushButton(l.networkRescan(), lead);
    setButtonIcon(m_rescan, Icon::refresh, ThemeColor::primary);
    connect(m_rescan, &QPushButton::clicked, this, [this] { m_snapshot.invalidate(); });
    leadRow->addWidget(m_rescan, 0, Qt::AlignVCenter);
    column->addWidget(lead);

    column->addWidget(makeHeading(l.netTestAdapters(), content));
    for (const NetworkAdapter& adapter : snapshot.adapters) {
        column->addWidget(new AdapterRow(adapter, l, content));
    }
    if (snapshot.adapters.empty()) {
        column->addWidget(makeGreyNote(l.netTestNoAdapters()));
    }

    column->addWidget(makeHeading(l.netTestIpSettings(), content));
    for (const IpConfigEntry& entry : snapshot.ipConfig) {
        column->addWidget(new IpConfigCard(entry, l));
    }
    if (snapshot.ipConfig.empty()) {
        column->addWidget(makeGreyNote(l.netTestNoIpConfig()));
    }

    if (snapshot.hasWifiInterface && snapshot.wifi) {
        column->addWidget(makeHeading(l.netTestWifi(), content));
        column->addWidget(new WifiDetailsCard(*snapshot.wifi, l, content));
    }

    column->addWidget(makeHeading(l.netTestInternet(), content));
    m_internetPlace = makePlace();
    column->addWidget(m_internetPlace);
    column->addStretch();
    showInternetCard();
}

void NetworkTestView::showInternetCard()
{
    if (m_body != Body::data || m_internetPlace == nullptr) {
        return;
    }
    fillPlace(m_internetPlace, new InternetTestCard(m_reachability.state(), localizationOf(this), [this] {
        [[maybe_unused]] QCoro::Task<void> check = m_reachability.runCheck();
    }));
}

} // namespace brenvik

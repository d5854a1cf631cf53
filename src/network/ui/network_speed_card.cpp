#include "network/ui/network_speed_card.h"

#include "base/app_container.h"
#include "base/app_localizations.h"
#include "base/app_theme.h"
#include "network/net_meter_controller.h"
#include "network/ui/network_parts.h"
#include "ui_kit/ui/screen_text.h"
#include "ui_kit/ui/toggle_switch.h"
#include "ui_kit/ui/value_tile.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyle>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace brenvik {

namespace {

constexpr int kChartHeight = 120;
constexpr double kMinimumTop = 16'384;
constexpr double kDownloadShade = 0.18;
constexpr int kValueLabelRoom = 78;

void addValue(std::vector<std::optional<QPointF>>& points, int slot, std::optional<double> value)
{
    points.push_back(value ? std::optional<QPointF>(QPointF(slot, *value)) : std::nullopt);
}

} // namespace

ThroughputChart::ThroughputChart(QWidget* parent)
    : LineChart(parent)
{
    setFixedHeight(kChartHeight);
    setMouseTracking(true);
    setAnimationDuration(std::chrono::milliseconds(0));
    // The seconds go unlabelled; the room below keeps the lowest value label whole.
    setXAxis(ChartAxis { { 10.0, 0.0, double(kThroughputHistoryLength - 1), false }, 10, [](double) { return QString(); } });
}

double ThroughputChart::topOf(const std::vector<ThroughputSample>& samples)
{
    double largest = kMinimumTop;
    for (const ThroughputSample& sample : samples) {
        largest = std::max({ largest, sample.down.value_or(0), sample.up.value_or(0) });
    }
    return 1.15 * largest;
}

int ThroughputChart::slotOf(int index, int count)
{
    return kThroughputHistoryLength - count + index;
}

void ThroughputChart::setSamples(const std::vector<ThroughputSample>& samples, ThroughputUnit unit)
{
    m_samples = samples;
    m_unit = unit;
    const double top = topOf(samples);
    setYAxis(ChartAxis { { top / 3, 0.0, top, false }, kValueLabelRoom,
        [unit](double value) { return formatThroughput(unit, value); } });
    ChartSeries download { throughputColor::download, {}, kDownloadShade };
    ChartSeries upload { throughputColor::upload, {}, 0 };
    const int count = static_cast<int>(samples.size());
    for (int i = 0; i < count; ++i) {
        addValue(download.points, slotOf(i, count), samples[static_cast<std::size_t>(i)].down);
        addValue(upload.points, slotOf(i, count), samples[static_cast<std::size_t>(i)].up);
    }
    setSeries({ download, upload });
}

QStringList ThroughputChart::valueTextsAt(QPointF point) const
{
    const QRectF plot = plotArea();
    if (m_samples.empty() || plot.width() <= 0) {
        return {};
    }
    const ChartScale x = xScale();
    const double at = x.min + (point.x() - plot.left()) / plot.width() * (x.max - x.min);
    const int count = static_cast<int>(m_samples.size());
    const int index = static_cast<int>(std::lround(at)) - slotOf(0, count);
    if (index < 0 || index >= count) {
        return {};
    }
    const ThroughputSample& sample = m_samples[static_cast<std::size_t>(index)];
    QStringList texts;
    if (sample.down) {
        texts << QStringLiteral("↓ ") + formatThroughput(m_unit, *sample.down);
    }
    if (sample.up) {
        texts << QStringLiteral("↑ ") + formatThroughput(m_unit, *sample.up);
    }
    return texts;
}

void ThroughputChart::mouseMoveEvent(QMouseEvent* event)
{
    m_pointer = event->position();
    update();
    LineChart::mouseMoveEvent(event);
}

void ThroughputChart::leaveEvent(QEvent* event)
{
    m_pointer.reset();
    update();
    LineChart::leaveEvent(event);
}

void ThroughputChart::paintEvent(QPaintEvent* event)
{
    LineChart::paintEvent(event);
    if (!m_pointer) {
        return;
    }
    const QStringList texts = valueTextsAt(*m_pointer);
    if (texts.isEmpty()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setLayoutDirection(Qt::LeftToRight);
    QFont font = this->font();
    font.setPixelSize(12);
    font.setWeight(QFont::Medium);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    int width = 0;
    for (const QString& text : texts) {
        width = std::max(width, metrics.horizontalAdvance(text));
    }
    const int lineHeight = metrics.height();
    QRectF box(0, 0, width + 16, lineHeight * texts.size() + 8);
    const QRectF plot = plotArea();
    box.moveTopLeft(QPointF(std::clamp(m_pointer->x() + 10, plot.left(), std::max(plot.left(), plot.right() - box.width())), plot.top() + 4));
    painter.setPen(Qt::NoPen);
    painter.setBrush(currentAppTheme().surface);
    painter.drawRoundedRect(box, 6, 6);
    painter.setPen(QPen(currentAppTheme().divider(), 1));
    painter.drawLine(QPointF(m_pointer->x(), plot.top()), QPointF(m_pointer->x(), plot.bottom()));
    for (int i = 0; i < texts.size(); ++i) {
        painter.setPen(texts[i].startsWith(QStringLiteral("↓")) ? throughputColor::download : throughputColor::upload);
        painter.drawText(QRectF(box.left() + 8, box.top() + 4 + i * lineHeight, width, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
            texts[i]);
    }
}

ThroughputUnitSegments::ThroughputUnitSegments(QWidget* parent)
    : QWidget(parent)
    , m_bits(new QPushButton(QStringLiteral("Mbps"), this))
    , m_bytes(new QPushButton(QStringLiteral("MB/s"), this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    // The units read left to right in both languages, so the ends stay put.
    setLayoutDirection(Qt::LeftToRight);
    for (auto [button, unit, side] : { std::tuple { m_bits, ThroughputUnit::bits, "first" },
             std::tuple { m_bytes, ThroughputUnit::bytes, "last" } }) {
        button->setCheckable(true);
        button->setProperty("buttonStyle", QStringLiteral("segment"));
        button->setProperty("segment", QString::fromLatin1(side));
        group->addButton(button);
        row->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, unit] { emit chosen(unit); });
    }
}

void ThroughputUnitSegments::setSelected(ThroughputUnit unit)
{
    segment(unit)->setChecked(true);
}

QPushButton* ThroughputUnitSegments::segment(ThroughputUnit unit) const
{
    return unit == ThroughputUnit::bits ? m_bits : m_bytes;
}

NetworkSpeedCard::NetworkSpeedCard(AppContainer& container, QWidget* parent)
    : DetailCard(parent)
    , m_sampler(container.read(throughputSamplerHolder))
    , m_meter(container.read(netMeterControllerHolder))
{
    m_units = new ThroughputUnitSegments;
    m_title = makeLabel(QString(), TextStyle::heading);
    column()->addWidget(makeIconRow(Icon::speed, 24, ThemeColor::primary, m_title, m_units));
    m_subtitle = makeLabel(QString(), TextStyle::secondary, this);
    column()->addWidget(m_subtitle);

    m_tiles = new QWidget(this);
    auto* tiles = new QHBoxLayout(m_tiles);
    tiles->setContentsMargins(0, 0, 0, 0);
    tiles->setSpacing(12);
    column()->addWidget(m_tiles);
    m_countersLine = makeColouredLabel(QString(), health::critical);
    column()->addWidget(m_countersLine);
    m_chart = new ThroughputChart(this);
    column()->addWidget(m_chart);

    m_switch = new ToggleSwitch;
    m_switchTitle = makeLabel(QString(), TextStyle::strong);
    m_switchLine = makeLabel(QString(), TextStyle::small);
    auto* switchText = new QWidget;
    auto* switchColumn = new QVBoxLayout(switchText);
    switchColumn->setContentsMargins(0, 0, 0, 0);
    switchColumn->setSpacing(2);
    switchColumn->addWidget(m_switchTitle);
    switchColumn->addWidget(m_switchLine);
    column()->addWidget(makeIconRow(Icon::layers, 22, ThemeColor::primary, switchText, m_switch));

    connect(m_units, &ThroughputUnitSegments::chosen, this, [this](ThroughputUnit unit) {
        [[maybe_unused]] QCoro::Task<void> stored = m_meter.setUnit(unit);
    });
    connect(m_switch, &QAbstractButton::clicked, this, [this](bool on) {
        // The switch shows the controller's state, not the click, until it publishes.
        m_switch->setChecked(m_meter.state().enabled);
        [[maybe_unused]] QCoro::Task<void> stored = m_meter.setEnabled(on);
    });
    connect(&m_sampler, &Holder::changed, this, &NetworkSpeedCard::refresh);
    connect(&m_meter, &Holder::changed, this, &NetworkSpeedCard::refresh);
    m_samplerWatch = m_sampler.watch();
    refresh();
}

NetworkSpeedCard::~NetworkSpeedCard()
{
    disconnect(&m_sampler, nullptr, this, nullptr);
    disconnect(&m_meter, nullptr, this, nullptr);
}

QStringList NetworkSpeedCard::tileValues() const
{
    return m_tileValues;
}

bool NetworkSpeedCard::showsCountersLine() const
{
    return !m_countersLine->isHidden();
}

QString NetworkSpeedCard::meterLine() const
{
    return m_switchLine->screenText();
}

void NetworkSpeedCard::changeEvent(QEvent* event)
{
    DetailCard::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        m_tileValues.clear();
        refresh();
    }
}

void NetworkSpeedCard::refresh()
{
    const AppLocalizations& l = localizationOf(this);
    const ThroughputState& throughput = m_sampler.state();
    const NetMeterState& meter = m_meter.state();
    m_title->setText(l.speedNowTitle());
    m_subtitle->setText(l.speedNowSubtitle());
    m_units->setSelected(meter.unit);

    QString down;
    QString up;
    QColor downColor = health::unknown;
    QColor upColor = health::unknown;
    switch (throughput.reading.status) {
    case ThroughputStatus::warmingUp:
        down = up = QStringLiteral("—");
        break;
    case ThroughputStatus::ok:
        down = formatThroughput(meter.unit, throughput.down.value_or(0));
        up = formatThroughput(meter.unit, throughput.up.value_or(0));
        downColor = throughputColor::download;
        upColor = throughputColor::upload;
        break;
    case ThroughputStatus::noConnection:
        down = up = l.throughputNotConnected();
        break;
    case ThroughputStatus::unavailable:
        down = up = l.throughputUnavailable();
        break;
    }
    const QStringList values { down, up };
    if (values != m_tileValues || m_tiles->layout()->count() == 0) {
        m_tileValues = values;
        QLayout* tiles = m_tiles->layout();
        while (QLayoutItem* item = tiles->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        tiles->addWidget(new ValueTile(l.speedNowDownload(), down, Icon::download, {}, downColor, true));
        tiles->addWidget(new ValueTile(l.speedNowUpload(), up, Icon::upload, {}, upColor, true));
    }

    const bool unavailable = throughput.reading.status == ThroughputStatus::unavailable;
    m_countersLine->setText(l.speedNowCountersMissing());
    m_countersLine->setVisible(unavailable);
    m_chart->setSamples(throughput.samples, meter.unit);

    m_switch->setChecked(meter.enabled);
    m_switch->setEnabled(meter.ready);
    m_switchTitle->setText(l.speedNowFloatingSwitch());
    m_switchLine->setText(meter.startFailed ? l.speedNowFloatingFailed() : l.speedNowFloatingHint());
    m_switchLine->setStyleSheet(meter.startFailed ? QStringLiteral("color: %1;").arg(health::critical.name()) : QString());
}

} // namespace brenvik

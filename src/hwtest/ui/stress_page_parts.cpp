#include "hwtest/ui/stress_page_parts.h"

#include "ui_kit/ui/card_grid.h"
#include "ui_kit/ui/check_box.h"
#include "ui_kit/ui/labelled_progress_bar.h"
#include "ui_kit/ui/notice_card.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace brenvik {

namespace {

constexpr int kCardPadding = 16;

// A frame whose background is a tinted box.
class TintedBox : public QFrame {
public:
    explicit TintedBox(const QColor& color)
        : m_color(color)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override { paintTintedBox(this, m_color, 0.08, 0.35, 10); }

private:
    QColor m_color;
};

// The grid's own minimum is one tile per row, which the scrolling column
// would keep as its least height; asked for its height at the width it gets
// instead, a page whose tiles fit shows no scroll bar.
class StressTiles : public CardGrid {
public:
    QSize minimumSizeHint() const override { return { 0, 0 }; }
};

} // namespace

QWidget* makeStressIntroCard(const AppLocalizations& l, std::optional<bool> sensorAvailable, const StressIntroTexts& texts)
{
    if (!sensorAvailable) {
        return new NoticeCard(stressColor::amber, Icon::hourglassEmpty, {}, texts.checking(l));
    }
    if (*sensorAvailable) {
        return new NoticeCard(stressColor::amber, Icon::warning, {}, texts.withSensor(l));
    }
    return new NoticeCard(stressColor::red, Icon::reportProblem, {}, texts.withoutSensor(l));
}

bool stressStartEnabled(std::optional<bool> sensorAvailable, bool consentGiven)
{
    return sensorAvailable && (*sensorAvailable || consentGiven);
}

QString stressDurationLabel(const AppLocalizations& l, std::chrono::microseconds duration)
{
    return l.minuteCountMessage(std::chrono::duration_cast<std::chrono::minutes>(duration).count());
}

StressSetupCard::StressSetupCard(const AppLocalizations& l, std::chrono::microseconds chosen, std::optional<bool> sensorAvailable,
    bool consentGiven, const QString& consentText, QWidget* parent)
    : QFrame(parent)
    , m_sensorAvailable(sensorAvailable)
    , m_chips(new QButtonGroup(this))
{
    setSurface(this, Surface::card);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
    column->setSpacing(12);
    column->addWidget(makeLabel(l.stressDurationHeading(), TextStyle::heading));

    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    for (const std::chrono::microseconds duration : kStressDurations) {
        auto* chip = new QPushButton(stressDurationLabel(l, duration));
        chip->setProperty("buttonStyle", QStringLiteral("chip"));
        chip->setCheckable(true);
        chip->setChecked(duration == chosen);
        chip->setCursor(Qt::PointingHandCursor);
        m_chips->addButton(chip);
        connect(chip, &QPushButton::clicked, this, [this, duration] { emit durationChosen(duration); });
        chips->addWidget(chip);
    }
    chips->addStretch();
    column->addLayout(chips);

    if (sensorAvailable == false) {
        m_consent = new LabelledCheckBox(consentText);
        m_consent->setChecked(consentGiven);
        connect(m_consent, &LabelledCheckBox::toggled, this, [this](bool given) {
            m_start->setEnabled(stressStartEnabled(m_sensorAvailable, given));
            emit consentChanged(given);
        });
        column->addWidget(m_consent);
    }

    m_start = makeStressButton(l.stressStartButton(), Icon::playArrow, true);
    m_start->setEnabled(stressStartEnabled(sensorAvailable, consentGiven));
    connect(m_start, &QPushButton::clicked, this, &StressSetupCard::startRequested);
    column->addWidget(m_start, 0, Qt::AlignLeading);
}

QPushButton* StressSetupCard::chip(std::chrono::microseconds duration) const
{
    const auto at = std::find(kStressDurations.begin(), kStressDurations.end(), duration);
    if (at == kStressDurations.end()) {
        return nullptr;
    }
    return qobject_cast<QPushButton*>(m_chips->buttons().value(static_cast<int>(at - kStressDurations.begin())));
}

double stressProgress(std::chrono::microseconds elapsed, std::chrono::microseconds duration)
{
    const auto total = std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
    if (total < 1) {
        return 0;
    }
    const auto done = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    return std::clamp(static_cast<double>(done) / static_cast<double>(total), 0.0, 1.0);
}

QString stressTimeRemaining(const AppLocalizations& l, std::chrono::microseconds elapsed, std::chrono::microseconds duration)
{
    const auto left = std::chrono::duration_cast<std::chrono::seconds>(duration - elapsed).count();
    return QString::number(std::clamp<long long>(left, 0, 999999)) + l.stressSecondsUnit();
}

QString temperatureSourceLabel(const AppLocalizations& l, CpuTempSource source)
{
    return source == CpuTempSource::silicon ? l.stressSourceSilicon() : l.stressSourceAcpiZone();
}

std::optional<QColor> temperatureAccent(std::optional<double> celsius)
{
    if (celsius && *celsius >= kStressHotCelsius) {
        return stressColor::red;
    }
    return std::nullopt;
}

QWidget* makeStopReasonBox(const QString& reason)
{
    auto* box = new TintedBox(stressColor::red);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(12, 12, 12, 12);
    ScreenLabel* text = makeLabel(reason);
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    return box;
}

QWidget* makeVerdictHeader(const StressVerdictFace& face)
{
    auto* header = new QWidget;
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(6);
    ScreenLabel* titleLabel = makeLabel(face.title, TextStyle::headline);
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setStyleSheet(QStringLiteral("color: %1; font-weight: 500;").arg(face.color.name()));
    column->addWidget(titleLabel);
    ScreenLabel* text = makeLabel(face.explanation, TextStyle::secondary);
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    return header;
}

QWidget* makeStressTiles(const QList<QWidget*>& tiles)
{
    auto* grid = new StressTiles;
    grid->gridLayout()->setContentsMargins(0, 0, 0, 0);
    for (QWidget* tile : tiles) {
        grid->addTile(tile);
    }
    return grid;
}

QFrame* makeStressCard(const QList<QWidget*>& parts, QWidget* action)
{
    auto* card = new QFrame;
    setSurface(card, Surface::card);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
    column->setSpacing(16);
    for (QWidget* part : parts) {
        column->addWidget(part);
    }
    column->addWidget(action, 0, Qt::AlignHCenter);
    return card;
}

StressLiveCard::StressLiveCard(const AppLocalizations& l, std::function<void()> stop, QWidget* load, QWidget* chart)
    : m_progress(new LabelledProgressBar(0.0))
    , m_tiles(new QVBoxLayout)
    , m_chart(chart)
{
    setSurface(this, Surface::card);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
    column->setSpacing(16);
    column->addWidget(m_progress);
    if (load != nullptr) {
        column->addWidget(load);
    }
    m_tiles->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_tiles);
    m_chart->hide();
    column->addWidget(m_chart);
    QPushButton* stopButton = makeStressButton(l.stressStopButton(), Icon::stop, false);
    connect(stopButton, &QPushButton::clicked, this, std::move(stop));
    column->addWidget(stopButton, 0, Qt::AlignLeading);
}

void StressLiveCard::showRun(std::chrono::microseconds elapsed, std::chrono::microseconds duration, const QList<QWidget*>& tiles,
    std::size_t samples)
{
    m_progress->setProgress(stressProgress(elapsed, duration));
    delete m_shownTiles;
    m_shownTiles = makeStressTiles(tiles);
    m_tiles->addWidget(m_shownTiles);
    m_chart->setVisible(samples >= 2);
}

QPushButton* makeStressButton(const QString& label, Icon icon, bool filled)
{
    auto* button = new QPushButton(label);
    if (filled) {
        button->setProperty("buttonStyle", QStringLiteral("filled"));
    }
    setButtonIcon(button, icon, filled ? ThemeColor::onPrimary : ThemeColor::primary);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QVBoxLayout* addPartHost(QVBoxLayout* column)
{
    auto* host = new QWidget;
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    column->addWidget(host);
    return layout;
}

void replacePart(QVBoxLayout* host, QWidget*& shown, QWidget* next)
{
    if (shown != nullptr) {
        shown->hide();
        host->removeWidget(shown);
        shown->deleteLater();
    }
    shown = next;
    if (next != nullptr) {
        host->addWidget(next);
    }
}

} // namespace brenvik

#include "hwtest/ui/display_test_page.h"

#include "base/app_localizations.h"
#include "hwtest/brightness_service.h"
#include "hwtest/ui/display_test_patterns.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>

#include <chrono>

namespace brenvik {

namespace {

constexpr auto kCaptionShown = std::chrono::seconds(2);
constexpr int kCaptionTop = 24;
constexpr int kCaptionPadX = 18;
constexpr int kCaptionPadY = 10;

} // namespace

DisplayTestCaption::DisplayTestCaption(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DisplayTestCaption::present(const QString& text, bool onDarkPage)
{
    m_text = text;
    m_onDarkPage = onDarkPage;
    resize(sizeHint());
    update();
    QWidget::show();
}

QColor DisplayTestCaption::boxColor() const
{
    return m_onDarkPage ? QColor::fromRgbF(1, 1, 1, 0.92) : QColor::fromRgbF(0, 0, 0, 0.867);
}

QColor DisplayTestCaption::textColor() const
{
    return m_onDarkPage ? QColor(Qt::black) : QColor(Qt::white);
}

QFont DisplayTestCaption::captionFont() const
{
    QFont captionFont = font();
    captionFont.setPixelSize(15);
    return captionFont;
}

QSize DisplayTestCaption::sizeHint() const
{
    const QFontMetrics metrics(captionFont());
    return { metrics.horizontalAdvance(m_text) + 2 * kCaptionPadX, metrics.height() + 2 * kCaptionPadY };
}

void DisplayTestCaption::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(boxColor());
    painter.drawRoundedRect(QRectF(rect()), 10, 10);
    painter.setPen(textColor());
    painter.setFont(captionFont());
    QTextOption option(Qt::AlignCenter);
    option.setTextDirection(layoutDirection());
    painter.drawText(QRectF(rect()), m_text, option);
}

DisplayTestPage::DisplayTestPage(AppContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_caption(new DisplayTestCaption(this))
    , m_brightness(container.read(brightnessServiceHolder))
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::BlankCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_captionTimer.setSingleShot(true);
    m_captionTimer.setInterval(kCaptionShown);
    connect(&m_captionTimer, &QTimer::timeout, m_caption, &QWidget::hide);
    showPage();
    // The patterns do not wait for the brightness.
    m_brightnessBefore = m_brightness.boostToMax();
}

DisplayTestPage::~DisplayTestPage()
{
    m_captionTimer.stop();
    if (m_brightnessBefore) {
        m_brightness.restore(std::move(*m_brightnessBefore));
    }
}

bool DisplayTestPage::captionVisible() const
{
    return m_caption->isVisibleTo(this);
}

void DisplayTestPage::showNextPage()
{
    m_index = (m_index + 1) % kDisplayTestModes.size();
    showPage();
}

void DisplayTestPage::showPage()
{
    delete m_pattern;
    m_pattern = nullptr;
    switch (mode()) {
    case DisplayTestMode::gradient:
        m_pattern = new PatternView<GradientBandsPainter>(this);
        break;
    case DisplayTestMode::grid:
        m_pattern = new PatternView<PixelGridPainter>(this);
        break;
    case DisplayTestMode::ghosting:
        m_pattern = new GhostingView(this);
        break;
    default:
        break;
    }
    if (m_pattern != nullptr) {
        m_pattern->setGeometry(rect());
        m_pattern->show();
    }
    const AppLocalizations& l = localizationOf(this);
    m_caption->present(displayTestModeText(mode(), l) + l.displayCaptionTail(), isDarkDisplayTestPage(mode()));
    m_caption->raise();
    placeCaption();
    m_captionTimer.start();
    update();
}

void DisplayTestPage::placeCaption()
{
    const int width = std::min(m_caption->sizeHint().width(), this->width());
    m_caption->setGeometry((this->width() - width) / 2, kCaptionTop, width, m_caption->sizeHint().height());
}

void DisplayTestPage::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), displayTestModeColor(mode()));
}

void DisplayTestPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_focusTaken) {
        m_focusTaken = true;
        setFocus(Qt::OtherFocusReason);
    }
}

void DisplayTestPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_pattern != nullptr) {
        m_pattern->setGeometry(rect());
    }
    placeCaption();
}

void DisplayTestPage::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Space) {
        // Escape among them: it goes on to the frame, which leaves the test.
        event->ignore();
        return;
    }
    if (!event->isAutoRepeat()) {
        showNextPage();
    }
}

void DisplayTestPage::mousePressEvent(QMouseEvent*)
{
    showNextPage();
}

void DisplayTestPage::mouseDoubleClickEvent(QMouseEvent*)
{
    // The second click of a double click has already arrived as a press.
}

} // namespace brenvik

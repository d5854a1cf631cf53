#include "hwtest/ui/interactive_test_frame.h"

#include "base/app_localizations.h"
#include "hwtest/ui/test_result_footer.h"
#include "ui_kit/ui/full_screen.h"
#include "ui_kit/ui/icons.h"
#include "ui_kit/ui/screen_text.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

namespace brenvik {

namespace {

constexpr int kBackInset = 12;

// Which frame holds the window's full screen: a test opened in place of another
// takes it over before the other one is gone.
constexpr const char* kHoldingFrameProperty = "brenvikTestFrame";

quintptr holdingFrame(const QWidget* window)
{
    return window->property(kHoldingFrameProperty).value<quintptr>();
}

// The keyboard and display tests listen to the keyboard themselves.
bool bodyTakesFocus(InteractiveTestId id)
{
    return id == InteractiveTestId::keyboard || id == InteractiveTestId::display;
}

} // namespace

InteractiveTestFrame::InteractiveTestFrame(AppContainer& container, InteractiveTestId id, QWidget* body, QWidget* parent)
    : QWidget(parent)
    , m_id(id)
    , m_body(body)
{
    setFocusPolicy(Qt::StrongFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_bodyArea = new QWidget(this);
    auto* bodyLayout = new QVBoxLayout(m_bodyArea);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    body->setParent(m_bodyArea);
    bodyLayout->addWidget(body);
    m_bodyArea->installEventFilter(this);
    column->addWidget(m_bodyArea, 1);

    m_back = new QPushButton(m_bodyArea);
    // Clicking it must not take the keyboard away from a test that listens to it.
    m_back->setFocusPolicy(Qt::NoFocus);
    m_back->setCursor(Qt::ArrowCursor);
    m_back->setStyleSheet(QStringLiteral(
        "background: rgba(0, 0, 0, 89); color: white; border: none; border-radius: 18px; padding: 8px 16px 8px 12px;"));
    setButtonIcon(m_back, Icon::close, QColor(Qt::white));
    connect(m_back, &QPushButton::clicked, this, &InteractiveTestFrame::back);
    onLanguageChange(m_back, [this] {
        m_back->setText(localizationOf(this).testBack());
        placeBackButton();
    });

    m_footer = new TestResultFooter(container.read(interactiveTestResultsHolder), id, id == InteractiveTestId::display, this);
    column->addWidget(m_footer);
}

InteractiveTestFrame::~InteractiveTestFrame()
{
    if (m_window == nullptr) {
        return;
    }
    m_window->removeEventFilter(this);
    if (holdingFrame(m_window) == reinterpret_cast<quintptr>(this)) {
        m_window->setProperty(kHoldingFrameProperty, QVariant());
        setFullScreen(m_window, false);
        suppressNetOverlay(false);
    }
}

void InteractiveTestFrame::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_window == nullptr) {
        open();
    }
}

void InteractiveTestFrame::open()
{
    m_window = window();
    m_window->installEventFilter(this);
    m_window->setProperty(kHoldingFrameProperty, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
    enterFullScreen(this);
    if (!bodyTakesFocus(m_id)) {
        setFocus(Qt::OtherFocusReason);
    }
}

void InteractiveTestFrame::back()
{
    if (m_leaving) {
        return;
    }
    m_leaving = true;
    leaveFullScreen(this);
}

void InteractiveTestFrame::keyPressEvent(QKeyEvent* event)
{
    // Escape reaches the frame when the focused part lets it go; held down it
    // repeats, and the first press already leaves.
    if (event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        back();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool InteractiveTestFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_bodyArea && event->type() == QEvent::Resize) {
        placeBackButton();
    } else if (watched == m_window && event->type() == QEvent::WindowStateChange) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        if ((change->oldState() & Qt::WindowMinimized) && !(m_window->windowState() & Qt::WindowMinimized)) {
            enterFullScreen(this);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void InteractiveTestFrame::placeBackButton()
{
    m_back->adjustSize();
    m_back->move(m_bodyArea->width() - kBackInset - m_back->width(), kBackInset);
    m_back->raise();
}

void InteractiveTestFrame::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Qt::black);
}

} // namespace brenvik

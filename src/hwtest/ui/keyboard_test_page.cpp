#include "hwtest/ui/keyboard_test_page.h"

#include "base/app_localizations.h"
#include "base/app_theme.h"
#include "hwtest/ui/interactive_test_frame.h"
#include "ui_kit/ui/screen_text.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace brenvik {

namespace {

constexpr double kUnitWidth = 46;
constexpr double kRowHeight = 44;
constexpr double kCapMargin = 2;

double rowUnits(const std::vector<KeyboardKey>& row)
{
    double units = 0;
    for (const KeyboardKey& key : row) {
        units += key.width;
    }
    return units;
}

QSizeF keyboardSize()
{
    double widest = 0;
    for (const auto& row : keyboardLayout()) {
        widest = std::max(widest, rowUnits(row));
    }
    return { widest * kUnitWidth, kRowHeight * static_cast<double>(keyboardLayout().size()) };
}

NativeKeyCodes platformKeyCodes()
{
    return QGuiApplication::platformName() == QLatin1String("windows") ? NativeKeyCodes::windows : NativeKeyCodes::x11;
}

} // namespace

KeyboardView::KeyboardView(const KeyboardTestState& state, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
{
    // Keys sit where they sit on the keyboard, whatever the reading direction.
    setLayoutDirection(Qt::LeftToRight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize KeyboardView::sizeHint() const
{
    return keyboardSize().toSize();
}

QSize KeyboardView::minimumSizeHint() const
{
    return (keyboardSize() / 2).toSize();
}

QColor KeyboardView::capColor(KeyCapState state)
{
    switch (state) {
    case KeyCapState::intercepted:
        return QColor(0x45, 0x5A, 0x64);
    case KeyCapState::held:
        return health::warning;
    case KeyCapState::tested:
        return health::good;
    case KeyCapState::untested:
        break;
    }
    return QColor(0xE0, 0xE0, 0xE0);
}

void KeyboardView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSizeF natural = keyboardSize();
    const double scale = std::min(width() / natural.width(), height() / natural.height());
    painter.translate((width() - natural.width() * scale) / 2, (height() - natural.height() * scale) / 2);
    painter.scale(scale, scale);

    QFont labelFont = font();
    labelFont.setWeight(QFont::Medium);
    // Key labels read left to right: "[" stays "[" in an Arabic screen.
    QTextOption labelOption(Qt::AlignCenter);
    labelOption.setWrapMode(QTextOption::WordWrap);
    labelOption.setTextDirection(Qt::LeftToRight);
    double y = 0;
    for (const auto& row : keyboardLayout()) {
        double x = 0;
        for (const KeyboardKey& key : row) {
            const QRectF cap(
                x + kCapMargin, y + kCapMargin, key.width * kUnitWidth - 2 * kCapMargin, kRowHeight - 2 * kCapMargin);
            const KeyCapState state = m_state.capState(key);
            painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.26), 1));
            painter.setBrush(capColor(state));
            painter.drawRoundedRect(cap, 5, 5);
            labelFont.setPixelSize(key.width >= 1.5 ? 11 : 13);
            painter.setFont(labelFont);
            painter.setPen(state == KeyCapState::untested ? QColor::fromRgbF(0, 0, 0, 0.87) : QColor(Qt::white));
            painter.save();
            painter.setClipRect(cap);
            painter.drawText(cap, key.label, labelOption);
            painter.restore();
            x += key.width * kUnitWidth;
        }
        y += kRowHeight;
    }
}

KeyboardTestPage::KeyboardTestPage(QWidget* parent)
    : QWidget(parent)
    , m_codes(platformKeyCodes())
{
    setAttribute(Qt::WA_StyledBackground);
    setSurface(this, Surface::page);
    setFocusPolicy(Qt::StrongFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, kTestBodyTopInset, 24, 16);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    m_header = makeLabel(QString(), TextStyle::heading, this);
    header->addWidget(m_header, 1);
    m_progress = makeLabel(QString(), TextStyle::heading, this);
    m_progress->setWordWrap(false);
    header->addWidget(m_progress);
    column->addLayout(header);

    m_keyboard = new KeyboardView(m_state, this);
    column->addWidget(m_keyboard, 1);

    const QString slate = QStringLiteral("color: %1;").arg(health::unknown.name());
    m_interceptedNote = makeLabel(QString(), TextStyle::body, this);
    m_interceptedNote->setStyleSheet(slate);
    column->addWidget(m_interceptedNote);
    m_escapeNote = makeLabel(QString(), TextStyle::body, this);
    m_escapeNote->setStyleSheet(slate);
    column->addWidget(m_escapeNote);

    onLanguageChange(this, [this] { refresh(); });
}

void KeyboardTestPage::refresh()
{
    const AppLocalizations& l = localizationOf(this);
    m_header->setText(l.keyboardTestHeader());
    const int left = m_state.keysLeft();
    if (left > 0) {
        m_progress->setText(l.keyboardLeftLead() + QString::number(left) + l.keyboardLeftOf()
            + QString::number(testableKeyIds().size()) + l.keyboardLeftTail());
        m_progress->setStyleSheet(QString());
    } else {
        m_progress->setText(l.keyboardAllDone());
        m_progress->setStyleSheet(QStringLiteral("color: %1;").arg(health::good.name()));
    }

    QStringList intercepted;
    for (const KeyboardKey& key : interceptedKeys()) {
        if (!intercepted.contains(key.label)) {
            intercepted << key.label;
        }
    }
    m_interceptedNote->setText(QStringLiteral("⚠ ") + intercepted.join(QStringLiteral(" · ")) + l.keyboardInterceptedTail());
    m_escapeNote->setText(m_state.escapeTested() ? l.keyboardEscapeAgain() : l.keyboardEscapeFirst());
    m_keyboard->update();
}

bool KeyboardTestPage::event(QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) {
        return QWidget::event(event);
    }
    auto* key = static_cast<QKeyEvent*>(event);
    const KeyAction action = key->isAutoRepeat() ? KeyAction::repeat
        : event->type() == QEvent::KeyPress      ? KeyAction::down
                                                 : KeyAction::up;
    // Taken here, before Tab could move the focus.
    if (!m_state.handle(hidUsageOfNativeKey(m_codes, key->nativeScanCode()), action)) {
        key->ignore();
        return false;
    }
    key->accept();
    if (action != KeyAction::repeat) {
        refresh();
    }
    return true;
}

void KeyboardTestPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_focusTaken) {
        m_focusTaken = true;
        setFocus(Qt::OtherFocusReason);
    }
}

} // namespace brenvik

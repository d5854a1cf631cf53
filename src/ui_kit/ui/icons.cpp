#include "ui_kit/ui/icons.h"

#include "base/app_theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QIconEngine>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace brenvik {

QColor themeColor(ThemeColor color)
{
    const AppTheme& theme = currentAppTheme();
    switch (color) {
    case ThemeColor::text:
        return theme.text;
    case ThemeColor::secondaryText:
        return theme.secondaryText;
    case ThemeColor::primary:
        return theme.scheme.primary;
    case ThemeColor::onPrimary:
        return theme.scheme.onPrimary;
    case ThemeColor::brand:
        return kBrandColor;
    }
    return theme.text;
}

QColor resolveColor(const IconColor& color)
{
    if (const auto* fixed = std::get_if<QColor>(&color)) {
        return *fixed;
    }
    return themeColor(std::get<ThemeColor>(color));
}

QString iconGlyph(Icon icon)
{
    return QString(QChar(static_cast<char16_t>(icon)));
}

QFont iconFont(int pixelSize)
{
    QFont font(QString::fromLatin1(kIconFontFamily));
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

namespace {

void drawGlyph(QPainter& painter, Icon icon, const QColor& color, const QRectF& box, bool mirrored)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (mirrored) {
        painter.translate(box.center().x() * 2, 0);
        painter.scale(-1, 1);
    }
    painter.setFont(iconFont(qRound(qMin(box.width(), box.height()))));
    painter.setPen(color);
    painter.drawText(box, Qt::AlignCenter, iconGlyph(icon));
}

} // namespace

QPixmap iconPixmap(Icon icon, const QColor& color, int size, bool mirrored, qreal devicePixelRatio)
{
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    drawGlyph(painter, icon, color, QRectF(0, 0, size, size), mirrored);
    return pixmap;
}

namespace {

// Draws the glyph only when a size is asked for, at that size and the
// screen's pixel ratio. Buttons get their icons again on every style, palette
// and direction change while a window is built; drawing each at once, and at
// two ratios, was most of the work before the first frame.
class GlyphIconEngine : public QIconEngine {
public:
    GlyphIconEngine(Icon icon, const QColor& color, bool mirrored) : m_icon(icon), m_color(color), m_mirrored(mirrored) { }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal scale = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
        const int side = qMin(rect.width(), rect.height());
        const QRect box(rect.center() - QPoint(side / 2, side / 2), QSize(side, side));
        painter->drawPixmap(box, scaledPixmap(QSize(side, side) * scale, mode, state, scale));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // As a pixmap icon does: the disabled and selected looks come from the style.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        const int side = qMin(size.width(), size.height());
        if (m_cached.isNull() || m_cached.width() != side || !qFuzzyCompare(m_cached.devicePixelRatio(), scale)) {
            m_cached = iconPixmap(m_icon, m_color, qRound(side / scale), m_mirrored, scale);
        }
        if (mode != QIcon::Disabled && mode != QIcon::Selected) {
            return m_cached;
        }
        QStyleOption option;
        option.palette = QApplication::palette();
        return QApplication::style()->generatedIconPixmap(mode, m_cached, &option);
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = qMin(size.width(), size.height());
        return QSize(side, side);
    }

    QIconEngine* clone() const override { return new GlyphIconEngine(m_icon, m_color, m_mirrored); }

private:
    Icon m_icon;
    QColor m_color;
    bool m_mirrored;
    QPixmap m_cached;
};

} // namespace

QIcon makeIcon(Icon icon, const QColor& color, bool mirrored)
{
    return QIcon(new GlyphIconEngine(icon, color, mirrored));
}

namespace {

class ButtonIconKeeper : public QObject {
public:
    ButtonIconKeeper(QAbstractButton* button, Icon icon, IconColor color, int size, bool mirror)
        : QObject(button), m_button(button), m_icon(icon), m_color(color), m_size(size), m_mirror(mirror)
    {
        button->installEventFilter(this);
        refresh();
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::StyleChange:
        case QEvent::PaletteChange:
        case QEvent::LayoutDirectionChange:
        case QEvent::EnabledChange:
            refresh();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void refresh()
    {
        QColor color = resolveColor(m_color);
        if (!m_button->isEnabled()) {
            color = withOpacity(color, 0.38);
        }
        m_button->setIconSize(QSize(m_size, m_size));
        m_button->setIcon(makeIcon(m_icon, color, m_mirror && m_button->layoutDirection() == Qt::RightToLeft));
    }

    QAbstractButton* m_button;
    Icon m_icon;
    IconColor m_color;
    int m_size;
    bool m_mirror;
};

} // namespace

void setButtonIcon(QAbstractButton* button, Icon icon, IconColor color, int size, bool mirrorInRightToLeft)
{
    for (QObject* child : button->children()) {
        if (dynamic_cast<ButtonIconKeeper*>(child) != nullptr) {
            delete child;
        }
    }
    new ButtonIconKeeper(button, icon, color, size, mirrorInRightToLeft);
}

IconView::IconView(Icon icon, int size, QWidget* parent) : QWidget(parent), m_icon(icon), m_size(size)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void IconView::setIcon(Icon icon)
{
    m_icon = icon;
    update();
}

void IconView::setColor(const IconColor& color)
{
    m_color = color;
    update();
}

QColor IconView::color() const
{
    return m_color ? resolveColor(*m_color) : palette().color(QPalette::WindowText);
}

void IconView::setMirrorInRightToLeft(bool mirror)
{
    m_mirror = mirror;
    update();
}

QSize IconView::sizeHint() const
{
    return {m_size, m_size};
}

void IconView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawGlyph(painter, m_icon, color(), QRectF(rect()), m_mirror && layoutDirection() == Qt::RightToLeft);
}

} // namespace brenvik

#include "ui_kit/ui/icons.h"

#include "base/app_theme.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPainter>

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

QIcon makeIcon(Icon icon, const QColor& color, int size, bool mirrored)
{
    QIcon result;
    result.addPixmap(iconPixmap(icon, color, size, mirrored, 1.0));
    result.addPixmap(iconPixmap(icon, color, size, mirrored, 2.0));
    return result;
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
        m_button->setIcon(makeIcon(m_icon, color, m_size, m_mirror && m_button->layoutDirection() == Qt::RightToLeft));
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

#pragma once

#include <QColor>
#include <QIcon>
#include <QWidget>

#include <optional>
#include <variant>

class QAbstractButton;

namespace brenvik {

inline constexpr const char* kIconFontFamily = "Material Icons";

// Glyphs of the Material Icons font that the screens use, by their code point.
enum class Icon : char16_t {
    adminPanelSettings = 0xEF3D,
    arrowBack = 0xE5C4,
    bugReport = 0xE868,
    checkCircle = 0xE86C,
    chevronRight = 0xE5CC,
    cleaningServices = 0xF0FF,
    construction = 0xEA3C,
    darkMode = 0xE51C,
    error = 0xE000,
    factCheck = 0xF0C5,
    helpOutline = 0xE8FD,
    history = 0xE889,
    hourglassEmpty = 0xE88B,
    info = 0xE88E,
    language = 0xE894,
    lightMode = 0xE518,
    lock = 0xE897,
    medicalServices = 0xF109,
    radar = 0xF04E,
    refresh = 0xE5D5,
    save = 0xE161,
    search = 0xE8B6,
    settings = 0xE8B8,
    shield = 0xE9E0,
    speed = 0xE9E4,
    usb = 0xE1E0,
    verifiedUser = 0xE8E8,
    warning = 0xE002,
    wifi = 0xE63E,
};

// A colour of the current theme, looked up when drawn so it follows a theme switch.
enum class ThemeColor { text, secondaryText, primary, onPrimary, brand };
QColor themeColor(ThemeColor color);

// A fixed colour or a theme colour.
using IconColor = std::variant<QColor, ThemeColor>;
QColor resolveColor(const IconColor& color);

QString iconGlyph(Icon icon);
QFont iconFont(int pixelSize);

// The glyph drawn in `color`, `size` pixels square; mirrored for glyphs that
// point along the reading direction in a right-to-left screen.
QPixmap iconPixmap(Icon icon, const QColor& color, int size, bool mirrored = false, qreal devicePixelRatio = 1.0);
QIcon makeIcon(Icon icon, const QColor& color, int size = 24, bool mirrored = false);

// Gives `button` the glyph as its icon and draws it again whenever the theme or
// the layout direction changes.
void setButtonIcon(QAbstractButton* button, Icon icon, IconColor color, int size = 18, bool mirrorInRightToLeft = false);

// A glyph as a screen part. With mirrorInRightToLeft it flips whenever its
// layout direction is right to left (arrows, the help sign).
class IconView : public QWidget {
    Q_OBJECT
public:
    explicit IconView(Icon icon, int size = 24, QWidget* parent = nullptr);

    void setIcon(Icon icon);
    // No colour: the palette's text colour.
    void setColor(const IconColor& color);
    void setMirrorInRightToLeft(bool mirror);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Icon m_icon;
    int m_size;
    std::optional<IconColor> m_color;
    bool m_mirror = false;
};

} // namespace brenvik

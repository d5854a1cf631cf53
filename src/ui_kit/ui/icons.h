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
    accountTree = 0xE97A,
    add = 0xE145,
    addCircleOutline = 0xE148,
    adminPanelSettings = 0xEF3D,
    appRegistration = 0xEF40,
    air = 0xEFD8,
    album = 0xE019,
    arrowBack = 0xE5C4,
    arrowForward = 0xE5C8,
    aspectRatio = 0xE85B,
    batteryChargingFull = 0xE1A3,
    batteryFull = 0xE1A4,
    bolt = 0xEA0B,
    bugReport = 0xE868,
    build = 0xE869,
    business = 0xE0AF,
    cable = 0xEFE6,
    calendarToday = 0xE935,
    cancel = 0xE5C9,
    category = 0xE574,
    changeCircle = 0xE2E7,
    check = 0xE5CA,
    checkCircle = 0xE86C,
    chevronRight = 0xE5CC,
    cleaningServices = 0xF0FF,
    close = 0xE5CD,
    compareArrows = 0xE915,
    cloudOff = 0xE2C1,
    construction = 0xEA3C,
    darkMode = 0xE51C,
    dataUsage = 0xE1AF,
    desktopWindows = 0xE30C,
    developerBoard = 0xE30D,
    dns = 0xE875,
    electricalServices = 0xF102,
    deleteIcon = 0xE872,
    deleteSweep = 0xE16C,
    download = 0xE2C4,
    error = 0xE000,
    errorOutline = 0xE001,
    event = 0xE878,
    expandLess = 0xE5CE,
    expandMore = 0xE5CF,
    factCheck = 0xF0C5,
    flag = 0xE153,
    folder = 0xE2C7,
    gridView = 0xE9B0,
    hardware = 0xEA59,
    healthAndSafety = 0xE1D5,
    helpOutline = 0xE8FD,
    history = 0xE889,
    hourglassBottom = 0xEA5C,
    hourglassEmpty = 0xE88B,
    info = 0xE88E,
    installDesktop = 0xF052,
    keyboard = 0xE312,
    lan = 0xEB2F,
    language = 0xE894,
    laptop = 0xE31E,
    layers = 0xE53B,
    lightbulb = 0xE0F0,
    lightMode = 0xE518,
    lock = 0xE897,
    lockOpen = 0xE898,
    loop = 0xE028,
    medicalServices = 0xF109,
    memory = 0xE322,
    mic = 0xE029,
    monitor = 0xEF5B,
    mouse = 0xE323,
    networkCheck = 0xE640,
    pendingActions = 0xF1BB,
    photoCamera = 0xE412,
    pieChart = 0xE6C4,
    playArrow = 0xE037,
    powerSettingsNew = 0xE8AC,
    print = 0xE8AD,
    publicIcon = 0xE80B,
    radar = 0xF04E,
    radioButtonUnchecked = 0xE836,
    refresh = 0xE5D5,
    remove = 0xE15B,
    removeCircleOutline = 0xE15D,
    reportProblem = 0xE8B2,
    restartAlt = 0xF053,
    router = 0xE328,
    save = 0xE161,
    schedule = 0xE8B5,
    search = 0xE8B6,
    security = 0xE32A,
    settings = 0xE8B8,
    settingsApplications = 0xE8B9,
    settingsEthernet = 0xE8BE,
    settingsInputAntenna = 0xE8BF,
    settingsPower = 0xE8C6,
    shield = 0xE9E0,
    skipNext = 0xE044,
    speed = 0xE9E4,
    stop = 0xE047,
    storage = 0xE1DB,
    storefront = 0xEA12,
    support = 0xEF73,
    straighten = 0xE41C,
    swapHoriz = 0xE8D4,
    systemUpdate = 0xE62A,
    taskAlt = 0xE2E6,
    thermostat = 0xF076,
    timer = 0xE425,
    trendingDown = 0xE8E3,
    trendingFlat = 0xE8E4,
    trendingUp = 0xE8E5,
    tv = 0xE333,
    upgrade = 0xF0FB,
    upload = 0xE2C6,
    usb = 0xE1E0,
    verifiedUser = 0xE8E8,
    viewInAr = 0xE9FE,
    viewModule = 0xE8F0,
    visibility = 0xE8F4,
    volumeUp = 0xE050,
    vpnKey = 0xE0DA,
    warning = 0xE002,
    wifi = 0xE63E,
    wifi1Bar = 0xE4CA,
    wifi2Bar = 0xE4D9,
    window = 0xF088,
    wifiOff = 0xE648,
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
// The same as an icon for any size, drawn when a size is first asked for.
QIcon makeIcon(Icon icon, const QColor& color, bool mirrored = false);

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
    Icon icon() const { return m_icon; }
    // No colour: the palette's text colour.
    void setColor(const IconColor& color);
    // The colour it is drawn in now.
    QColor color() const;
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

#include "app/navigation_rail.h"

#include "base/app_theme.h"
#include "ui_kit/ui/app_bar.h"
#include "ui_kit/ui/screen_text.h"

#include <QEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace brenvik {

namespace {

constexpr int kCollapsedWidth = 80;
constexpr int kMinExtendedWidth = 190;
constexpr int kEntryHeight = 56;
constexpr int kPillWidth = 56;
constexpr int kPillHeight = 32;
constexpr int kEntryInset = 12;
constexpr int kLabelGap = 12;

QFont labelFont(const QFont& base, bool selected)
{
    return faceFont({15, selected ? QFont::Medium : QFont::Normal}, base);
}

// The program's mark: a rounded square in the primary colour with a white glyph.
class RailMark : public QWidget {
public:
    explicit RailMark(QWidget* parent) : QWidget(parent) { setFixedSize(44, 44); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(currentAppTheme().scheme.primary);
        painter.drawRoundedRect(QRectF(rect()), 12, 12);
        painter.drawPixmap(10, 10, iconPixmap(Icon::medicalServices, Qt::white, 24, false, devicePixelRatioF()));
    }
};

} // namespace

const QList<RailDestination>& railDestinations()
{
    static const QList<RailDestination> destinations = {
        {Icon::speed, Icon::speed, &AppLocalizations::railQuickScan, QStringLiteral("/"), true},
        {Icon::factCheck, Icon::factCheck, &AppLocalizations::railTests, QStringLiteral("/tests"), true},
        {Icon::bugReport, Icon::bugReport, &AppLocalizations::railBlueScreen, QStringLiteral("/details/bsod"), false},
        {Icon::wifi, Icon::wifi, &AppLocalizations::railNetwork, QStringLiteral("/details/network"), false},
        {Icon::support, Icon::support, &AppLocalizations::railRescueKit, QStringLiteral("/details/rescue-kit"), false},
        {Icon::usb, Icon::usb, &AppLocalizations::railUsbRepair, QStringLiteral("/details/usb-repair"), false},
        {Icon::cleaningServices, Icon::cleaningServices, &AppLocalizations::railCleaner, QStringLiteral("/cleaner"), true},
        {Icon::history, Icon::history, &AppLocalizations::railHistory, QStringLiteral("/history"), true},
        {Icon::settings, Icon::settings, &AppLocalizations::railSettings, QStringLiteral("/settings"), true},
    };
    return destinations;
}

int railIndexOfBranch(int branch)
{
    int seen = 0;
    const QList<RailDestination>& all = railDestinations();
    for (int i = 0; i < all.size(); ++i) {
        if (all[i].isBranch && seen++ == branch) {
            return i;
        }
    }
    return -1;
}

int branchOfRailIndex(int index)
{
    const QList<RailDestination>& all = railDestinations();
    if (index < 0 || index >= all.size() || !all[index].isBranch) {
        return -1;
    }
    return static_cast<int>(std::count_if(all.begin(), all.begin() + index, [](const RailDestination& d) { return d.isBranch; }));
}

RailEntry::RailEntry(const RailDestination& destination, QWidget* parent) : QAbstractButton(parent), m_destination(destination)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    onLanguageChange(this, [this] {
        const QString label = m_destination.label(localizationOf(this));
        setText(label);
        setAccessibleName(label);
        setToolTip(m_extended ? QString() : label);
        updateGeometry();
    });
}

void RailEntry::setExtended(bool extended)
{
    m_extended = extended;
    setToolTip(extended ? QString() : text());
    updateGeometry();
    update();
}

int RailEntry::labelWidth() const
{
    return QFontMetrics(labelFont(font(), true)).horizontalAdvance(text());
}

QSize RailEntry::sizeHint() const
{
    if (!m_extended) {
        return {kCollapsedWidth, kEntryHeight};
    }
    return {kEntryInset + kPillWidth + kLabelGap + labelWidth() + kEntryInset * 2, kEntryHeight};
}

void RailEntry::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppTheme& theme = currentAppTheme();
    const bool selected = isChecked();
    const bool rtl = layoutDirection() == Qt::RightToLeft;

    const int pillX = m_extended ? (rtl ? width() - kEntryInset - kPillWidth : kEntryInset) : (width() - kPillWidth) / 2;
    const QRectF pill(pillX, (height() - kPillHeight) / 2.0, kPillWidth, kPillHeight);
    if (selected || underMouse()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(selected ? theme.scheme.secondaryContainer : withOpacity(theme.text, 0.08));
        painter.drawRoundedRect(pill, kPillHeight / 2.0, kPillHeight / 2.0);
    }
    const QColor color = selected ? (theme.isDark() ? theme.scheme.primary : kBrandColor) : theme.secondaryText;
    const Icon icon = selected ? m_destination.selectedIcon : m_destination.icon;
    const int iconSize = 24;
    painter.drawPixmap(QPointF(pill.center().x() - iconSize / 2.0, pill.center().y() - iconSize / 2.0),
                       iconPixmap(icon, color, iconSize, false, devicePixelRatioF()));

    if (m_extended) {
        painter.setFont(labelFont(font(), selected));
        painter.setPen(color);
        const int labelStart = kEntryInset + kPillWidth + kLabelGap;
        const QRect labelBox = rtl ? QRect(0, 0, width() - labelStart, height()) : QRect(labelStart, 0, width() - labelStart, height());
        // The painter follows the widget's direction: "left" is the leading edge.
        painter.drawText(labelBox, Qt::AlignVCenter | Qt::AlignLeft, text());
    }
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        painter.setPen(QPen(theme.scheme.primary, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(pill.adjusted(-2, -2, 2, 2), kPillHeight / 2.0 + 2, kPillHeight / 2.0 + 2);
    }
}

NavigationRail::NavigationRail(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("navigationRail"));
    setSurface(this, Surface::rail);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 16, 0, 16);
    column->setSpacing(4);
    column->addWidget(new RailMark(this), 0, Qt::AlignHCenter);
    column->addSpacing(16);
    const QList<RailDestination>& destinations = railDestinations();
    for (int i = 0; i < destinations.size(); ++i) {
        auto* entry = new RailEntry(destinations[i], this);
        // Every press toggles the entry once, whether a click, a key or an
        // assistive tool's toggle action (which toggles without clicking).
        connect(entry, &RailEntry::toggled, this, [this, i] {
            if (m_showingSelection) {
                return;
            }
            // The rail shows the shell's branch, not the press: the router decides.
            setSelectedIndex(m_selected);
            emit entrySelected(i);
        });
        m_entries << entry;
        column->addWidget(entry);
    }
    column->addStretch();
    m_themeToggle = makeIconButton(Icon::darkMode, &AppLocalizations::toggleThemeTooltip, this);
    connect(m_themeToggle, &QToolButton::clicked, this, &NavigationRail::themeToggleRequested);
    column->addWidget(m_themeToggle, 0, Qt::AlignHCenter);
    setSelectedIndex(0);
    fitWidth();
}

void NavigationRail::setExtended(bool extended)
{
    if (extended == m_extended) {
        return;
    }
    m_extended = extended;
    for (RailEntry* entry : m_entries) {
        entry->setExtended(extended);
    }
    fitWidth();
}

void NavigationRail::setSelectedIndex(int index)
{
    m_selected = index;
    m_showingSelection = true;
    for (int i = 0; i < m_entries.size(); ++i) {
        m_entries[i]->setChecked(i == index);
    }
    m_showingSelection = false;
}

void NavigationRail::setDarkMode(bool dark)
{
    setButtonIcon(m_themeToggle, dark ? Icon::lightMode : Icon::darkMode, ThemeColor::secondaryText, 24);
}

// An entry whose label changed (a new language) asks for a new layout; the
// rail then widens or narrows to its longest label.
bool NavigationRail::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest) {
        fitWidth();
    }
    return QWidget::event(event);
}

void NavigationRail::fitWidth()
{
    if (!m_extended) {
        setFixedWidth(kCollapsedWidth);
        return;
    }
    int widest = kMinExtendedWidth;
    for (RailEntry* entry : m_entries) {
        widest = std::max(widest, entry->sizeHint().width());
    }
    setFixedWidth(widest);
}

} // namespace brenvik

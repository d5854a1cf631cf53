#include "app/app_style.h"

#include <QApplication>
#include <QFont>
#include <QStyle>
#include <QStyleFactory>

namespace brenvik {

namespace {

QString rgba(const QColor& color, double opacity)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(opacity);
}

} // namespace

QPalette paletteFor(const AppTheme& theme)
{
    QPalette p;
    p.setColor(QPalette::Window, theme.background);
    p.setColor(QPalette::WindowText, theme.text);
    p.setColor(QPalette::Base, theme.surface);
    p.setColor(QPalette::AlternateBase, theme.scheme.surfaceContainerHighest);
    p.setColor(QPalette::Text, theme.text);
    p.setColor(QPalette::PlaceholderText, theme.secondaryText);
    p.setColor(QPalette::Button, theme.surface);
    p.setColor(QPalette::ButtonText, theme.text);
    p.setColor(QPalette::BrightText, theme.scheme.onPrimary);
    p.setColor(QPalette::Highlight, theme.scheme.primary);
    p.setColor(QPalette::HighlightedText, theme.scheme.onPrimary);
    p.setColor(QPalette::Link, theme.scheme.primary);
    p.setColor(QPalette::ToolTipBase, theme.scheme.inverseSurface);
    p.setColor(QPalette::ToolTipText, theme.scheme.inverseOnSurface);
    p.setColor(QPalette::Light, theme.surface.lighter(110));
    p.setColor(QPalette::Midlight, theme.scheme.outlineVariant);
    p.setColor(QPalette::Mid, theme.scheme.outline);
    p.setColor(QPalette::Dark, theme.scheme.outline.darker(120));
    p.setColor(QPalette::Shadow, QColor(0, 0, 0, 80));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, withOpacity(theme.text, 0.38));
    }
    return p;
}

QString styleSheetFor(const AppTheme& theme)
{
    const QList<std::pair<QString, QString>> colors = {
        {QStringLiteral("@text@"), theme.text.name()},
        {QStringLiteral("@secondary@"), theme.secondaryText.name()},
        {QStringLiteral("@surface@"), theme.surface.name()},
        {QStringLiteral("@background@"), theme.background.name()},
        {QStringLiteral("@primary@"), theme.scheme.primary.name()},
        {QStringLiteral("@onPrimary@"), theme.scheme.onPrimary.name()},
        {QStringLiteral("@divider@"), rgba(theme.secondaryText, 0.2)},
        {QStringLiteral("@outline@"), theme.scheme.outline.name()},
        {QStringLiteral("@hover@"), rgba(theme.text, 0.08)},
        {QStringLiteral("@disabledFill@"), rgba(theme.text, 0.12)},
        {QStringLiteral("@disabledText@"), rgba(theme.text, 0.38)},
        {QStringLiteral("@selected@"), theme.scheme.secondaryContainer.name()},
        {QStringLiteral("@onSelected@"), theme.scheme.onSecondaryContainer.name()},
        {QStringLiteral("@tooltip@"), theme.scheme.inverseSurface.name()},
        {QStringLiteral("@onTooltip@"), theme.scheme.inverseOnSurface.name()},
    };
    QString sheet = QStringLiteral(R"(
QWidget { font-family: "Tajawal"; font-size: 15px; color: @text@; }
QWidget#rootWindow, QWidget#pageColumn, QWidget[surface="page"] { background: @background@; }
QScrollArea { background: transparent; border: none; }
QAbstractScrollArea > #qt_scrollarea_viewport { background: transparent; }
QLabel { background: transparent; }
QLabel[textStyle="secondary"] { color: @secondary@; }
QLabel[textStyle="small"] { color: @secondary@; font-size: 13px; }
QLabel[textStyle="small"][weight="medium"] { font-weight: 500; }
QLabel[textStyle="title"] { font-size: 18px; font-weight: 700; }
QLabel[textStyle="heading"] { font-size: 16px; font-weight: 700; }
QLabel[textStyle="headline"] { font-size: 22px; }
QLabel[textStyle="primary"] { color: @primary@; font-size: 15px; font-weight: 700; }
QFrame[surface="card"] { background: @surface@; border: none; border-radius: 12px; }
QFrame[surface="outlined"] { background: @surface@; border: 1px solid @divider@; border-radius: 12px; }
QWidget[surface="rail"] { background: @surface@; }
QFrame#divider { background: @divider@; border: none; }
QWidget#appBar { background: @background@; }
QPushButton { background: @surface@; color: @primary@; border: 1px solid @outline@; border-radius: 10px; padding: 10px 20px; font-weight: 700; }
QPushButton:hover { background: @hover@; }
QPushButton:disabled { color: @disabledText@; border-color: @disabledFill@; }
QPushButton[buttonStyle="filled"] { background: @primary@; color: @onPrimary@; border: none; padding: 14px 24px; font-size: 15px; }
QPushButton[buttonStyle="filled"]:hover { background: @primary@; }
QPushButton[buttonStyle="filled"]:disabled { background: @disabledFill@; color: @disabledText@; }
QPushButton[buttonStyle="text"] { background: transparent; border: none; padding: 8px 12px; }
QPushButton[buttonStyle="text"]:hover { background: @hover@; }
QPushButton[buttonStyle="segment"] { background: transparent; color: @text@; border: 1px solid @outline@; border-radius: 0px; padding: 8px 18px; font-weight: 500; }
QPushButton[buttonStyle="segment"]:checked { background: @selected@; color: @onSelected@; }
QPushButton[segment="first"] { border-top-left-radius: 18px; border-bottom-left-radius: 18px; }
QPushButton[segment="last"] { border-top-right-radius: 18px; border-bottom-right-radius: 18px; }
QToolButton[buttonStyle="icon"] { background: transparent; border: none; border-radius: 20px; }
QToolButton[buttonStyle="icon"]:hover { background: @hover@; }
QLineEdit { background: transparent; border: 1px solid @outline@; border-radius: 4px; padding: 10px 12px; selection-background-color: @primary@; selection-color: @onPrimary@; }
QLineEdit:focus { border: 2px solid @primary@; padding: 9px 11px; }
QDialog { background: @surface@; }
QToolTip { background: @tooltip@; color: @onTooltip@; border: none; padding: 4px 8px; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 0; }
QScrollBar::handle:vertical { background: @divider@; border-radius: 5px; min-height: 32px; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }
)");
    for (const auto& [token, color] : colors) {
        sheet.replace(token, color);
    }
    return sheet;
}

void applyAppTheme(ThemeMode mode)
{
    setCurrentAppTheme(mode);
    const AppTheme& theme = currentAppTheme();
    if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    }
    QFont font(QString::fromLatin1(kAppFontFamily));
    font.setPixelSize(15);
    QApplication::setFont(font);
    QApplication::setPalette(paletteFor(theme));
    qApp->setStyleSheet(styleSheetFor(theme));
}

} // namespace brenvik

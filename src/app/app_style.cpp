#include "app/app_style.h"

#include "ui_kit/ui/icons.h"
#include "ui_kit/ui/screen_text.h"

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

QString faceRule(const TextFace& face)
{
    return QStringLiteral("font-size: %1px; font-weight: %2;").arg(face.pixelSize).arg(static_cast<int>(face.weight));
}

// One rule per text style, written from its face.
QString textStyleRules()
{
    QString rules;
    for (const TextStyle style : kTextStyles) {
        QString color;
        switch (style) {
        case TextStyle::secondary:
        case TextStyle::small:
        case TextStyle::label:
            color = QStringLiteral(" color: @secondary@;");
            break;
        case TextStyle::primary:
            color = QStringLiteral(" color: @primary@;");
            break;
        default:
            break;
        }
        rules += QStringLiteral("QLabel[textStyle=\"%1\"] { %2%3 }\n").arg(textStyleName(style), faceRule(textFaceOf(style)), color);
    }
    return rules;
}

} // namespace

QStringList appFontFamilies()
{
    return {QString::fromLatin1(kAppFontFamily), QString::fromLatin1(kIconFontFamily)};
}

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
QWidget { font-family: @families@; font-size: 15px; color: @text@; }
QWidget#rootWindow, QWidget#pageColumn, QWidget[surface="page"] { background: @background@; }
QScrollArea { background: transparent; border: none; }
QAbstractScrollArea > #qt_scrollarea_viewport { background: transparent; }
QLabel { background: transparent; }
QFrame[surface="card"] { background: @surface@; border: none; border-radius: 12px; }
QFrame[surface="outlined"] { background: @surface@; border: 1px solid @divider@; border-radius: 12px; }
QWidget[surface="rail"] { background: @surface@; }
QFrame#divider { background: @divider@; border: none; }
QWidget#appBar { background: @background@; }
QPushButton { background: @surface@; color: @primary@; border: 1px solid @outline@; border-radius: 10px; padding: 10px 20px; @buttonFace@ }
QPushButton:hover { background: @hover@; }
QPushButton:disabled { color: @disabledText@; border-color: @disabledFill@; }
QPushButton[buttonStyle="filled"] { background: @primary@; color: @onPrimary@; border: none; padding: 14px 24px; }
QPushButton[buttonStyle="filled"]:hover { background: @primary@; }
QPushButton[buttonStyle="filled"]:disabled { background: @disabledFill@; color: @disabledText@; }
QPushButton[buttonStyle="text"] { background: transparent; border: none; padding: 8px 12px; }
QPushButton[buttonStyle="text"]:hover { background: @hover@; }
QPushButton[buttonStyle="segment"] { background: transparent; color: @text@; border: 1px solid @outline@; border-radius: 0px; padding: 8px 18px; }
QPushButton[buttonStyle="segment"]:checked { background: @selected@; color: @onSelected@; }
QPushButton[buttonStyle="chip"] { background: transparent; color: @text@; border: 1px solid @outline@; border-radius: 8px; padding: 6px 16px; font-weight: 500; }
QPushButton[buttonStyle="chip"]:checked { background: @selected@; color: @onSelected@; border-color: @selected@; }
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
    sheet += textStyleRules();
    sheet.replace(QStringLiteral("@families@"), QStringLiteral("\"%1\"").arg(appFontFamilies().join(QStringLiteral("\", \""))));
    sheet.replace(QStringLiteral("@buttonFace@"), faceRule(kButtonFace));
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
    QFont font;
    font.setFamilies(appFontFamilies());
    font.setPixelSize(15);
    QApplication::setFont(font);
    QApplication::setPalette(paletteFor(theme));
    qApp->setStyleSheet(styleSheetFor(theme));
}

} // namespace brenvik

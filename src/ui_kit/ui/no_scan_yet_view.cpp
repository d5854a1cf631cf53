#include "ui_kit/ui/no_scan_yet_view.h"

#include "base/app_theme.h"
#include "ui_kit/ui/icons.h"
#include "ui_kit/ui/screen_text.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace brenvik {

NoScanYetView::NoScanYetView(std::function<void()> scan, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setSpacing(12);
    column->addStretch();
    auto* icon = new IconView(Icon::radar, 48, this);
    icon->setColor(ThemeColor::secondaryText);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    m_text = makeLabel(QString(), TextStyle::body, this);
    m_text->setAlignment(Qt::AlignCenter);
    column->addWidget(m_text);
    m_button = new QPushButton(this);
    m_button->setProperty("buttonStyle", QStringLiteral("filled"));
    setButtonIcon(m_button, Icon::radar, ThemeColor::onPrimary);
    connect(m_button, &QPushButton::clicked, this, [scan = std::move(scan)] { scan(); });
    column->addWidget(m_button, 0, Qt::AlignHCenter);
    column->addStretch();
    onLanguageChange(this, [this] {
        const AppLocalizations& l = localizationOf(this);
        m_text->setText(l.noScanYetText());
        m_button->setText(l.scanNowLabel());
    });
}

} // namespace brenvik

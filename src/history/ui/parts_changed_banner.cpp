#include "history/ui/parts_changed_banner.h"

#include "base/app_router.h"
#include "base/app_theme.h"
#include "ui_kit/ui/icons.h"
#include "ui_kit/ui/notice_card.h"
#include "ui_kit/ui/screen_text.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace brenvik {

PartsChangedBanner::PartsChangedBanner(AppContainer& container, const DeviceSnapshot& snapshot, QWidget* parent)
    : QWidget(parent)
    , m_inventory(buildHardwareInventory(snapshot))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 10, 10);
    row->setSpacing(10);
    auto* icon = new IconView(Icon::changeCircle, 22, this);
    icon->setColor(health::changed);
    row->addWidget(icon);
    m_text = makeLabel(QString(), TextStyle::body, this);
    row->addWidget(m_text, 1);
    m_details = new QPushButton(this);
    m_details->setProperty("buttonStyle", QStringLiteral("text"));
    connect(m_details, &QPushButton::clicked, this, [this] { routerOf(this).push(QStringLiteral("/details/parts")); });
    row->addWidget(m_details);
    onLanguageChange(this, [this] { retranslate(); });

    PartsAuditBaselineHolder& baseline = container.read(partsAuditBaselineHolder, snapshot);
    m_baseline = HolderSubscription(baseline, this, [this, &baseline] { showBaseline(baseline.state()); });
    showBaseline(baseline.state());
}

QString PartsChangedBanner::text() const
{
    return m_notice ? m_text->screenText() : QString();
}

QSize PartsChangedBanner::sizeHint() const
{
    return m_notice ? QWidget::sizeHint() : QSize(0, 0);
}

QSize PartsChangedBanner::minimumSizeHint() const
{
    return m_notice ? QWidget::minimumSizeHint() : QSize(0, 0);
}

void PartsChangedBanner::showBaseline(const BaselineState& baseline)
{
    m_notice = partsChangedNotice(baseline, m_inventory);
    retranslate();
    // Shown only inside the page that holds it, never as a window of its own.
    if (!m_notice) {
        hide();
    } else if (isHidden() && parentWidget() != nullptr) {
        QWidget::show();
    }
    updateGeometry();
}

void PartsChangedBanner::retranslate()
{
    const AppLocalizations& l = localizationOf(this);
    m_text->setText(m_notice ? partsChangedText(*m_notice, l) : QString());
    m_details->setText(l.partsChangedViewDetails());
}

void PartsChangedBanner::paintEvent(QPaintEvent*)
{
    paintTintedBox(this, health::changed, 0.08, 0.35, 10);
}

} // namespace brenvik

#include "history/ui/parts_audit_card.h"

#include "history/ui/part_change_line.h"
#include "ui_kit/ui/icons.h"
#include "ui_kit/ui/screen_text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QVBoxLayout>

namespace brenvik {

PartsAuditCard::PartsAuditCard(
    AppContainer& container, const DeviceSnapshot& snapshot, HardwareInventory inventory, QWidget* parent)
    : PartsAuditCard(BaselineState::loading(), std::move(inventory), parent)
{
    PartsAuditBaselineHolder& baseline = container.read(partsAuditBaselineHolder, snapshot);
    m_baseline = HolderSubscription(baseline, this, [this, &baseline] { showBaseline(baseline.state()); });
    showBaseline(baseline.state());
}

PartsAuditCard::PartsAuditCard(const BaselineState& baseline, HardwareInventory inventory, QWidget* parent)
    : QFrame(parent)
    , m_inventory(std::move(inventory))
    , m_column(new QVBoxLayout(this))
{
    setSurface(this, Surface::outlined);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_column->setContentsMargins(16, 14, 16, 14);
    showBaseline(baseline);
}

void PartsAuditCard::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        rebuild();
    }
}

void PartsAuditCard::showBaseline(const BaselineState& baseline)
{
    m_view = partsAuditView(baseline, m_inventory);
    rebuild();
}

QStringList PartsAuditCard::texts() const
{
    QStringList shown;
    for (const ScreenLabel* label : m_content->findChildren<ScreenLabel*>()) {
        shown << label->screenText();
    }
    return shown;
}

void PartsAuditCard::rebuild()
{
    delete m_content;
    m_content = new QWidget(this);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_column->addWidget(m_content);
    const AppLocalizations& l = localizationOf(this);
    if (m_view.state == PartsAuditView::State::loading) {
        auto* progress = new QProgressBar(m_content);
        progress->setRange(0, 0);
        progress->setTextVisible(false);
        progress->setMaximumHeight(6);
        column->addWidget(progress);
        return;
    }
    QStringList texts = partsAuditTexts(m_view, l);
    if (m_view.state != PartsAuditView::State::compared) {
        column->addWidget(makeLabel(texts.first(), TextStyle::body, m_content));
        return;
    }
    const QString notCompared = texts.size() > 1 ? texts.takeLast() : QString();
    if (m_view.audit.hasChanges()) {
        ScreenLabel* heading = makeLabel(texts.first(), TextStyle::body, m_content);
        heading->setStyleSheet(QStringLiteral("font-weight: 500;"));
        column->addWidget(heading);
        for (const PartChange& change : m_view.audit.changes) {
            column->addWidget(new PartChangeLine(change, m_content));
        }
    } else {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        auto* icon = new IconView(Icon::checkCircle, 20, m_content);
        icon->setColor(QColor(0x65, 0xA3, 0x0D));
        row->addWidget(icon, 0, Qt::AlignTop);
        row->addWidget(makeLabel(texts.first(), TextStyle::body, m_content), 1);
        column->addLayout(row);
    }
    if (!notCompared.isEmpty()) {
        column->addWidget(makeLabel(notCompared, TextStyle::small, m_content));
    }
}

} // namespace brenvik

#include "history/ui/replacement_check_card.h"

#include "history/part_texts.h"
#include "history/replaced_parts_texts.h"
#include "ui_kit/ui/icons.h"
#include "ui_kit/ui/screen_text.h"
#include "ui_kit/ui/status_chip.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace brenvik {

namespace {

Icon statusIcon(ReplacementCheckStatus status)
{
    switch (status) {
    case ReplacementCheckStatus::strongIndicator:
        return Icon::reportProblem;
    case ReplacementCheckStatus::possibleIndicator:
        return Icon::errorOutline;
    case ReplacementCheckStatus::cannotJudge:
        return Icon::helpOutline;
    case ReplacementCheckStatus::noIndicators:
        break;
    }
    return Icon::checkCircle;
}

} // namespace

ReplacementCheckCard::ReplacementCheckCard(ReplacementCheck check, QWidget* parent)
    : QFrame(parent)
    , m_check(std::move(check))
    , m_row(new QHBoxLayout(this))
{
    setSurface(this, Surface::outlined);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_row->setContentsMargins(16, 14, 16, 14);
    m_row->setSpacing(12);
    onLanguageChange(this, [this] { rebuild(); });
}

void ReplacementCheckCard::rebuild()
{
    if (m_content != nullptr) {
        delete m_content;
    }
    const AppLocalizations& l = localizationOf(this);
    const ReplacementCheckStatus status = replacementCheckStatus(m_check);
    const QColor color = replacementCheckStatusColor(status);

    m_content = new QWidget(this);
    auto* row = new QHBoxLayout(m_content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* icon = new IconView(statusIcon(status), 28, m_content);
    icon->setColor(color);
    row->addWidget(icon, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(makeLabel(partKindLabel(m_check.kind, l), TextStyle::heading, m_content));
    column->addWidget(makeLabel(checkTitle(m_check.kind, l), TextStyle::small, m_content));
    column->addSpacing(4);
    for (const ReplacementIndicator& indicator : m_check.indicators) {
        column->addWidget(makeLabel(indicatorText(indicator, l), TextStyle::body, m_content));
    }
    if (m_check.unjudged) {
        column->addWidget(makeLabel(unjudgedReasonText(*m_check.unjudged, l), TextStyle::body, m_content));
    } else if (m_check.indicators.empty()) {
        column->addWidget(makeLabel(l.checkNothingFound(), TextStyle::body, m_content));
    }
    row->addLayout(column, 1);
    row->addWidget(new StatusChip(replacementCheckStatusLabel(status, l), color, m_content), 0, Qt::AlignTop);
    m_row->addWidget(m_content);
}

} // namespace brenvik

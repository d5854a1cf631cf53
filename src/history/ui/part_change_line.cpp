#include "history/ui/part_change_line.h"

#include "base/app_theme.h"
#include "history/parts_audit_view.h"
#include "ui_kit/ui/icons.h"
#include "ui_kit/ui/screen_text.h"

#include <QHBoxLayout>

namespace brenvik {

namespace {

Icon changeIcon(PartChangeType type)
{
    switch (type) {
    case PartChangeType::replaced:
        return Icon::swapHoriz;
    case PartChangeType::added:
        return Icon::addCircleOutline;
    case PartChangeType::removed:
        break;
    }
    return Icon::removeCircleOutline;
}

} // namespace

PartChangeLine::PartChangeLine(PartChange change, QWidget* parent)
    : QWidget(parent)
    , m_change(std::move(change))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(8);
    auto* icon = new IconView(changeIcon(m_change.type), 20, this);
    icon->setColor(health::changed);
    row->addWidget(icon, 0, Qt::AlignTop);
    m_text = makeLabel(QString(), TextStyle::body, this);
    row->addWidget(m_text, 1);
    onLanguageChange(this, [this] { m_text->setText(partChangeText(m_change, localizationOf(this))); });
}

QString PartChangeLine::text() const
{
    return m_text->screenText();
}

} // namespace brenvik

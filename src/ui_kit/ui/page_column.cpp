#include "ui_kit/ui/page_column.h"

#include <QHBoxLayout>
#include <QLayoutItem>
#include <QVBoxLayout>

namespace brenvik {

namespace {

// The scrolled widget. Its height is the column's height at the width it gets
// (the parts' heights for that width); the parts' minimum heights, measured
// at their narrowest, would make it taller and leave a blank tail to scroll.
class ColumnHost : public QWidget {
public:
    QSize minimumSizeHint() const override
    {
        return layout() != nullptr && layout()->hasHeightForWidth() ? QSize(0, 0) : QWidget::minimumSizeHint();
    }
};

} // namespace

PageColumn::PageColumn(QWidget* parent, int maxWidth, int margin) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* viewport = new ColumnHost;
    viewport->setObjectName(QStringLiteral("pageColumn"));
    auto* centring = new QHBoxLayout(viewport);
    centring->setSizeConstraint(QLayout::SetNoConstraint);
    centring->setContentsMargins(0, 0, 0, 0);
    m_content = new QWidget(viewport);
    m_content->setMaximumWidth(maxWidth);
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(margin, margin, margin, margin);
    m_column->setSpacing(12);
    m_column->setAlignment(Qt::AlignTop);
    centring->addWidget(m_content);
    setWidget(viewport);
}

void PageColumn::clear()
{
    while (QLayoutItem* item = m_column->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->deleteLater();
            widget->hide();
        }
        if (QLayout* layout = item->layout()) {
            while (QLayoutItem* inner = layout->takeAt(0)) {
                delete inner->widget();
                delete inner;
            }
        }
        delete item;
    }
}

} // namespace brenvik

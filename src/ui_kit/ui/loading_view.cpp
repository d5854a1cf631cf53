#include "ui_kit/ui/loading_view.h"

#include "ui_kit/ui/progress_spinner.h"
#include "ui_kit/ui/screen_text.h"

#include <QLabel>
#include <QVBoxLayout>

namespace brenvik {

LoadingView::LoadingView(const QString& message, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setSpacing(12);
    column->addStretch();
    auto* spinner = new ProgressSpinner(36, 4, this);
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    m_label = makeLabel(message, TextStyle::body, this);
    m_label->setAlignment(Qt::AlignCenter);
    // The whole width, centred in it: a wrapping label placed at its own
    // width would be measured narrow and cut.
    column->addWidget(m_label);
    column->addStretch();
    setMessage(message);
}

QString LoadingView::message() const
{
    return m_label->screenText();
}

void LoadingView::setMessage(const QString& message)
{
    m_label->setText(message);
    setAccessibleName(message);
}

} // namespace brenvik

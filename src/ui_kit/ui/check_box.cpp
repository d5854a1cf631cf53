#include "ui_kit/ui/check_box.h"

#include "base/app_theme.h"
#include "ui_kit/ui/icons.h"
#include "ui_kit/ui/screen_text.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace brenvik {

namespace {

constexpr int kBoxSize = 20;

// The box alone: outlined when clear, filled with a tick when checked.
class CheckBoxIndicator : public QAbstractButton {
public:
    explicit CheckBoxIndicator(QWidget* parent)
        : QAbstractButton(parent)
    {
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(kBoxSize + 4, kBoxSize + 4);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const AppTheme& theme = currentAppTheme();
        const double opacity = isEnabled() ? 1.0 : 0.38;
        const QRectF box = QRectF(2, 2, kBoxSize, kBoxSize).adjusted(1, 1, -1, -1);
        if (isChecked()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(withOpacity(theme.scheme.primary, opacity));
            painter.drawRoundedRect(box, 4, 4);
            painter.drawPixmap(QPointF(2, 2), iconPixmap(Icon::check, withOpacity(theme.scheme.onPrimary, opacity), kBoxSize, false,
                                                  devicePixelRatioF()));
        } else {
            painter.setPen(QPen(withOpacity(theme.scheme.outline, opacity), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(box, 4, 4);
        }
        if (hasFocus()) {
            painter.setPen(QPen(withOpacity(theme.scheme.primary, 0.5), 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        }
    }
};

} // namespace

LabelledCheckBox::LabelledCheckBox(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_box(new CheckBoxIndicator(this))
    , m_label(makeLabel(text, TextStyle::body, this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(m_box, 0, Qt::AlignTop);
    row->addWidget(m_label, 1);
    m_box->setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    connect(m_box, &QAbstractButton::toggled, this, &LabelledCheckBox::toggled);
}

bool LabelledCheckBox::isChecked() const
{
    return m_box->isChecked();
}

void LabelledCheckBox::setChecked(bool checked)
{
    m_box->setChecked(checked);
}

QString LabelledCheckBox::text() const
{
    return m_label->screenText();
}

void LabelledCheckBox::setText(const QString& text)
{
    m_label->setText(text);
}

void LabelledCheckBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        m_box->click();
    }
}

} // namespace brenvik

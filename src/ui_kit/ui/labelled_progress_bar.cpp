#include "ui_kit/ui/labelled_progress_bar.h"

#include "base/app_theme.h"
#include "base/formatters.h"
#include "ui_kit/screen_part_rules.h"
#include "ui_kit/ui/screen_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace brenvik {

// A progress bar to assistive tools (role and value, read as per mille of
// the range, or busy without one); drawn here, not by the style.
class LabelledProgressBar::Bar : public QProgressBar {
public:
    static constexpr int kSteps = 1000;

    explicit Bar(QWidget* parent) : QProgressBar(parent), m_animation(new QVariantAnimation(this))
    {
        setTextVisible(false);
        setFixedHeight(8);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_animation->setStartValue(0.0);
        m_animation->setEndValue(1.0);
        m_animation->setDuration(1600);
        m_animation->setLoopCount(-1);
        connect(m_animation, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    }

    // The style's sizes are for its own drawing; the track takes what the row gives it.
    QSize sizeHint() const override { return QWidget::sizeHint(); }
    QSize minimumSizeHint() const override { return QWidget::minimumSizeHint(); }

    void setFraction(std::optional<double> fraction)
    {
        m_fraction = fraction;
        if (fraction) {
            setRange(0, kSteps);
            setValue(static_cast<int>(std::lround(std::clamp(*fraction, 0.0, 1.0) * kSteps)));
        } else {
            setRange(0, 0);
        }
        if (m_fraction) {
            m_animation->stop();
        } else if (isVisible()) {
            m_animation->start();
        }
        update();
    }

protected:
    void showEvent(QShowEvent*) override
    {
        if (!m_fraction) {
            m_animation->start();
        }
    }
    void hideEvent(QHideEvent*) override { m_animation->stop(); }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 6, 6);
        painter.setClipPath(clip);
        const QColor color = progressColor(m_fraction);
        painter.fillRect(rect(), withOpacity(color, 0.15));
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        QRectF filled;
        if (m_fraction) {
            const double share = std::clamp(*m_fraction, 0.0, 1.0);
            filled = QRectF(0, 0, width() * share, height());
        } else {
            // A third of the track sliding across it.
            const double t = m_animation->currentValue().toDouble();
            const double span = width() / 3.0;
            filled = QRectF(-span + (width() + span) * t, 0, span, height());
        }
        if (rtl) {
            filled.moveLeft(width() - filled.right());
        }
        painter.fillRect(filled, color);
    }

private:
    std::optional<double> m_fraction;
    QVariantAnimation* m_animation;
};

LabelledProgressBar::LabelledProgressBar(std::optional<double> fraction, const QString& label, QWidget* parent)
    : QWidget(parent), m_bar(new Bar(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(m_bar);
    m_captionRow = new QWidget(this);
    auto* row = new QHBoxLayout(m_captionRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    m_label = makeLabel(QString(), TextStyle::body, m_captionRow);
    row->addWidget(m_label, 1);
    m_percent = new QLabel(m_captionRow);
    setTextStyle(m_percent, TextStyle::strong);
    m_percent->setLayoutDirection(Qt::LeftToRight);
    row->addWidget(m_percent);
    column->addWidget(m_captionRow);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    setProgress(fraction, label);
}

void LabelledProgressBar::setProgress(std::optional<double> fraction, const QString& label)
{
    m_fraction = fraction;
    m_bar->setFraction(fraction);
    m_label->setText(label);
    m_percent->setVisible(fraction.has_value());
    m_percent->setText(percentText());
    m_percent->setStyleSheet(QStringLiteral("color: %1;").arg(progressColor(fraction).name()));
    m_captionRow->setVisible(!label.isEmpty() || fraction.has_value());
}

QString LabelledProgressBar::percentText() const
{
    return m_fraction ? formatPercent(progressPercent(*m_fraction)) : QString();
}

} // namespace brenvik

#include "ui_kit/ui/message_banner.h"

#include "base/app_theme.h"
#include "ui_kit/ui/notice_card.h"
#include "ui_kit/ui/screen_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace brenvik {

BannerLook bannerLookOf(const Failure& failure)
{
    if (failure.isNotSupported()) {
        return {health::unknown, Icon::info};
    }
    if (failure.isPermission()) {
        return {health::warning, Icon::lock};
    }
    if (failure.isTimeout()) {
        return {health::warning, Icon::hourglassEmpty};
    }
    return {health::critical, Icon::error};
}

MessageBanner::MessageBanner(const Failure& failure, std::function<void()> retry, bool compact, QWidget* parent)
    : QWidget(parent), m_failure(failure), m_compact(compact), m_look(bannerLookOf(failure))
{
    m_title = makeLabel(QString(), TextStyle::strong, this);
    m_body = makeLabel(QString(), compact ? TextStyle::small : TextStyle::body, this);
    if (retry) {
        m_retry = new QPushButton(this);
        connect(m_retry, &QPushButton::clicked, this, [retry = std::move(retry)] { retry(); });
    }
    auto* icon = new IconView(m_look.icon, compact ? 20 : 48, this);
    icon->setColor(m_look.color);

    if (compact) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 12, 12, 12);
        row->setSpacing(8);
        row->addWidget(icon, 0, Qt::AlignTop);
        auto* column = new QVBoxLayout;
        column->setSpacing(2);
        column->addWidget(m_title);
        column->addWidget(m_body);
        row->addLayout(column, 1);
        if (m_retry != nullptr) {
            m_retry->setFlat(true);
            m_retry->setProperty("buttonStyle", QStringLiteral("text"));
            row->addWidget(m_retry, 0, Qt::AlignVCenter);
        }
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    } else {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(24, 24, 24, 24);
        column->setSpacing(0);
        column->addStretch();
        column->addWidget(icon, 0, Qt::AlignHCenter);
        column->addSpacing(12);
        m_title->setAlignment(Qt::AlignCenter);
        column->addWidget(m_title);
        column->addSpacing(8);
        m_body->setAlignment(Qt::AlignCenter);
        column->addWidget(m_body);
        if (m_retry != nullptr) {
            column->addSpacing(20);
            setButtonIcon(m_retry, Icon::refresh, ThemeColor::onPrimary);
            m_retry->setProperty("buttonStyle", QStringLiteral("filled"));
            column->addWidget(m_retry, 0, Qt::AlignHCenter);
        }
        column->addStretch();
    }
    // Headline and hint follow the process-wide language, as every failure text does.
    onLanguageChange(this, [this] {
        m_title->setText(m_failure.headline());
        m_body->setText(m_failure.hint());
        if (m_retry != nullptr) {
            m_retry->setText(currentAppLocalizations().retryLabel());
        }
    });
}

void MessageBanner::paintEvent(QPaintEvent*)
{
    if (m_compact) {
        paintTintedBox(this, m_look.color, 0.10, 0.40, 10);
    }
}

} // namespace brenvik

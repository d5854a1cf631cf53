#include "ui_kit/ui/transient_message.h"

#include "base/app_theme.h"
#include "ui_kit/ui/screen_text.h"

#include <QLabel>
#include <QTimer>

namespace brenvik {

void showTransientMessage(QWidget* context, const QString& text, int milliseconds)
{
    QWidget* window = context->window();
    // One message at a time: a new one replaces the one still showing.
    for (QLabel* old : window->findChildren<QLabel*>(QStringLiteral("transientMessage"), Qt::FindDirectChildrenOnly)) {
        old->deleteLater();
    }
    auto* label = new ScreenLabel(text, window);
    label->setObjectName(QStringLiteral("transientMessage"));
    label->setWordWrap(true);
    const AppTheme& theme = currentAppTheme();
    label->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 4px; padding: 14px 16px;")
                             .arg(theme.scheme.inverseSurface.name(), theme.scheme.inverseOnSurface.name()));
    const int width = qMin(window->width() - 48, 600);
    label->setFixedWidth(width);
    label->adjustSize();
    label->move((window->width() - width) / 2, window->height() - label->height() - 24);
    label->show();
    label->raise();
    QTimer::singleShot(milliseconds, label, &QObject::deleteLater);
}

} // namespace brenvik

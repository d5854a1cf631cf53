#include "programs/ui/uninstaller_parts.h"

#include "base/app_theme.h"
#include "system/failure.h"
#include "ui_kit/ui/message_banner.h"

#include <QDialog>
#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>

namespace brenvik {

QFrame* makeDivider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QStringLiteral("divider"));
    line->setFixedHeight(1);
    return line;
}

QVBoxLayout* dialogColumn(QDialog* dialog, const QString& windowTitle)
{
    dialog->setWindowTitle(windowTitle);
    dialog->setModal(true);
    dialog->setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(14);
    return column;
}

void fillWithColour(QPushButton* button, const QColor& colour)
{
    button->setProperty("buttonStyle", QStringLiteral("filled"));
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: #FFFFFF; } QPushButton:disabled { background: %2; }")
                              .arg(colour.name(), withOpacity(colour, 0.45).name(QColor::HexArgb)));
}

void showFailureBanner(QVBoxLayout* column, std::exception_ptr error, std::function<void()> retry)
{
    while (QLayoutItem* item = column->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    column->addWidget(new MessageBanner(classifyProbeError(error), std::move(retry), false, column->parentWidget()));
    column->addStretch(1);
}

} // namespace brenvik

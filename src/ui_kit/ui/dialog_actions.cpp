#include "ui_kit/ui/dialog_actions.h"

#include <QVariant>

namespace brenvik {

namespace {
constexpr const char* kConfirmedProperty = "brenvikConfirmed";
}

void confirmDialogPop(QWidget* context, bool confirmed)
{
    for (QWidget* node = context; node != nullptr; node = node->parentWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(node)) {
            dialog->setProperty(kConfirmedProperty, confirmed);
            dialog->done(confirmed ? QDialog::Accepted : QDialog::Rejected);
            return;
        }
    }
}

std::optional<bool> confirmDialogResult(const QDialog& dialog)
{
    const QVariant value = dialog.property(kConfirmedProperty);
    if (!value.isValid()) {
        return std::nullopt;
    }
    return value.toBool();
}

void clearBusyFlag(const QPointer<QWidget>& screen, bool& busy, const std::function<void()>& refresh)
{
    if (screen.isNull()) {
        return;
    }
    busy = false;
    refresh();
}

} // namespace brenvik

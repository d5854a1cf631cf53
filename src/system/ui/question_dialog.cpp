#include "system/ui/question_dialog.h"

#include "ui_kit/ui/dialog_actions.h"
#include "ui_kit/ui/icons.h"
#include "ui_kit/ui/screen_text.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace brenvik {

QuestionDialog::QuestionDialog(const Texts& texts, std::optional<QColor> signColor, int bodyWidth, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(texts.title);
    setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(16);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    if (signColor) {
        auto* sign = new IconView(Icon::warning, 24, this);
        sign->setColor(*signColor);
        titleRow->addWidget(sign);
    }
    titleRow->addWidget(makeLabel(texts.title, TextStyle::title, this), 1);
    column->addLayout(titleRow);

    auto* body = new QWidget(this);
    body->setFixedWidth(bodyWidth);
    auto* lines = new QVBoxLayout(body);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(6);
    for (const QString& line : texts.lines) {
        lines->addWidget(makeLabel(line, TextStyle::body, body));
    }
    column->addWidget(body);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    if (!texts.cancel.isEmpty()) {
        m_cancel = new QPushButton(texts.cancel, this);
        m_cancel->setProperty("buttonStyle", QStringLiteral("text"));
        connect(m_cancel, &QPushButton::clicked, this, [this] { confirmDialogPop(this, false); });
        buttons->addWidget(m_cancel);
    }
    m_confirm = new QPushButton(texts.confirm, this);
    if (m_cancel != nullptr) {
        m_confirm->setProperty("buttonStyle", QStringLiteral("filled"));
        connect(m_confirm, &QPushButton::clicked, this, [this] { confirmDialogPop(this, true); });
    } else {
        m_confirm->setProperty("buttonStyle", QStringLiteral("text"));
        connect(m_confirm, &QPushButton::clicked, this, &QDialog::accept);
    }
    buttons->addWidget(m_confirm);
    column->addLayout(buttons);
}

void askQuestion(QuestionDialog* dialog, QObject* context, std::function<void(std::optional<bool>)> then)
{
    QObject::connect(
        dialog, &QDialog::finished, context, [dialog, then = std::move(then)] { then(confirmDialogResult(*dialog)); });
    QObject::connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    dialog->open();
}

} // namespace brenvik

#pragma once

#include <QColor>
#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QPushButton;

namespace brenvik {

// A small dialog of the system tools: a title row (with a warning sign in
// `signColor` when one is given), lines of text and one or two buttons. With a
// cancel label it asks a question (Cancel closes with false, the filled button
// with true); without, the filled button only closes it.
class QuestionDialog : public QDialog {
    Q_OBJECT
public:
    struct Texts {
        QString title;
        QStringList lines;
        // Empty: a dialog that only informs.
        QString cancel;
        QString confirm;
    };

    QuestionDialog(const Texts& texts, std::optional<QColor> signColor, int bodyWidth, QWidget* parent);

    QPushButton* confirmButton() const { return m_confirm; }
    // None for a dialog that only informs.
    QPushButton* cancelButton() const { return m_cancel; }

private:
    QPushButton* m_confirm = nullptr;
    QPushButton* m_cancel = nullptr;
};

// Opens `dialog` over its window without blocking, and once it closes hands
// its answer (none when dismissed) to `then`, unless `context` is gone by then.
// The dialog deletes itself afterwards.
void askQuestion(QuestionDialog* dialog, QObject* context, std::function<void(std::optional<bool>)> then);

} // namespace brenvik

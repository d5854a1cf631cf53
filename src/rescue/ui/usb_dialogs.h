#pragma once

#include "rescue/usb_volume_label.h"
#include "system/ui/question_dialog.h"

#include <QCoro/QCoroTask>
#include <QDialog>

#include <cstdint>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace brenvik {

class LabelledCheckBox;
class ScreenLabel;

// Asks how a USB volume or disk is formatted: the file system and the label,
// checked as Windows would check them. It starts from the card's last choice
// and label text and edits copies of them, which the caller keeps whatever the
// answer. Escape closes it without a choice.
class FormatOptionsDialog : public QDialog {
    Q_OBJECT
public:
    FormatOptionsDialog(const QString& title, std::int64_t sizeBytes, const QString& fileSystem, const QString& labelText,
        QWidget* parent = nullptr);

    // The card's values as edited so far.
    QString fileSystem() const { return m_fileSystem; }
    QString labelText() const;
    // Set once Continue closed the dialog.
    std::optional<FormatChoice> choice() const { return m_choice; }

    QComboBox* fileSystemBox() const { return m_box; }
    // None while FAT32 is offered.
    ScreenLabel* fat32Note() const { return m_fat32Note; }
    QLineEdit* labelField() const { return m_label; }
    // Empty while the label is valid.
    QString labelError() const;
    QPushButton* continueButton() const { return m_continue; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    void refresh();

    QString m_fileSystem;
    std::optional<FormatChoice> m_choice;
    QComboBox* m_box;
    ScreenLabel* m_fat32Note = nullptr;
    QLineEdit* m_label;
    ScreenLabel* m_error;
    QPushButton* m_continue;
    QPushButton* m_cancel;
};

// Stands before every erase: the user ticks the acknowledgement and types the
// word exactly (letter case counts, blanks around it do not). Only its two
// buttons close it; Escape and the window's close button do nothing.
class EraseConfirmDialog : public QDialog {
    Q_OBJECT
public:
    EraseConfirmDialog(const QString& title, const QString& text, const QString& word, QWidget* parent = nullptr);

    bool confirmed() const { return m_confirmed; }

    LabelledCheckBox* acknowledgeBox() const { return m_acknowledge; }
    ScreenLabel* prompt() const { return m_prompt; }
    QLineEdit* wordField() const { return m_word; }
    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* cancelButton() const { return m_cancel; }

    void reject() override;
    // Closes it unanswered, for a caller that went away.
    void dismiss();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void answer(bool yes);

    QString m_expected;
    bool m_confirmed = false;
    bool m_closing = false;
    LabelledCheckBox* m_acknowledge;
    ScreenLabel* m_prompt;
    QLineEdit* m_word;
    QPushButton* m_confirm;
    QPushButton* m_cancel;
};

// Asks before a repair that dismounts the volume; Escape counts as no.
class RepairConfirmDialog : public QuestionDialog {
    Q_OBJECT
public:
    explicit RepairConfirmDialog(QWidget* parent = nullptr);
};

// The dialogs opened over the window of `context` and awaited. When `context`
// goes away first, the dialog closes unanswered.
struct FormatDialogOutcome {
    // None when cancelled or dismissed.
    std::optional<FormatChoice> choice;
    // The card's values as the dialog left them, kept for the next dialog.
    QString fileSystem;
    QString labelText;
};
QCoro::Task<FormatDialogOutcome> askFormatOptions(
    QWidget* context, QString title, std::int64_t sizeBytes, QString fileSystem, QString labelText);
QCoro::Task<bool> askEraseConfirm(QWidget* context, QString title, QString text, QString word);
QCoro::Task<bool> askRepairConfirm(QWidget* context);

} // namespace brenvik

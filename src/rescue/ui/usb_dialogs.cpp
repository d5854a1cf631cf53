#include "rescue/ui/usb_dialogs.h"

#include "base/app_theme.h"
#include "cleanup/ui/cleaner_dialog.h"
#include "ui_kit/ui/check_box.h"
#include "ui_kit/ui/dialog_actions.h"
#include "ui_kit/ui/icons.h"
#include "ui_kit/ui/screen_text.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoro/QCoroSignal>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace brenvik {

namespace {

constexpr int kBodyWidth = 440;

QVBoxLayout* dialogColumn(QDialog* dialog)
{
    dialog->setModal(true);
    dialog->setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(16);
    return column;
}

QHBoxLayout* buttonRow(QVBoxLayout* column, QPushButton* cancel, QPushButton* confirm)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    cancel->setProperty("buttonStyle", QStringLiteral("text"));
    cancel->setAutoDefault(false);
    confirm->setAutoDefault(false);
    row->addWidget(cancel);
    row->addWidget(confirm);
    column->addLayout(row);
    return row;
}

ScreenLabel* fieldError(QWidget* parent)
{
    ScreenLabel* error = makeLabel(QString(), TextStyle::small, parent);
    error->setStyleSheet(QStringLiteral("color: %1;").arg(health::critical.name()));
    error->hide();
    return error;
}

// Opens `dialog` and waits until it closes. A context that goes away closes
// it unanswered, later, from the event loop, so that nothing resumes inside
// the context's destructor. `dismiss` runs only while the dialog lives, so it
// holds the dialog by a plain pointer: a guarded one inside a connection the
// dialog owns would be released after the dialog's guard data.
QCoro::Task<void> shownUntilClosed(QDialog* dialog, QWidget* context, std::function<void()> dismiss)
{
    QObject::connect(context, &QObject::destroyed, dialog, std::move(dismiss), Qt::QueuedConnection);
    dialog->open();
    co_await qCoro(dialog, &QDialog::finished);
}

} // namespace

FormatOptionsDialog::FormatOptionsDialog(
    const QString& title, std::int64_t sizeBytes, const QString& fileSystem, const QString& labelText, QWidget* parent)
    : QDialog(parent)
    , m_fileSystem(fileSystem)
{
    const AppLocalizations& l = localizationOf(parent);
    const bool fat32 = fat32Allowed(sizeBytes);
    if (!fat32 && m_fileSystem == kUsbFat32) {
        m_fileSystem = kUsbExfat;
    }
    setWindowTitle(title);
    QVBoxLayout* column = dialogColumn(this);
    column->addWidget(makeLabel(title, TextStyle::title, this));

    auto* body = new QWidget(this);
    body->setFixedWidth(kBodyWidth);
    auto* fields = new QVBoxLayout(body);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(6);
    fields->addWidget(makeLabel(l.usbFormatFileSystem(), TextStyle::small, body));
    m_box = new QComboBox(body);
    m_box->addItem(l.usbFormatExfat(), kUsbExfat);
    if (fat32) {
        m_box->addItem(l.usbFormatFat32(), kUsbFat32);
    }
    m_box->addItem(l.usbFormatNtfs(), kUsbNtfs);
    const int current = m_box->findData(m_fileSystem);
    m_box->setCurrentIndex(current >= 0 ? current : 0);
    m_fileSystem = m_box->currentData().toString();
    fields->addWidget(m_box);
    if (!fat32) {
        m_fat32Note = makeLabel(l.usbFormatFat32Unavailable(), TextStyle::small, body);
        fields->addWidget(m_fat32Note);
    }
    fields->addSpacing(10);
    fields->addWidget(makeLabel(l.usbFormatLabel(), TextStyle::small, body));
    m_label = new QLineEdit(labelText, body);
    fields->addWidget(m_label);
    m_error = fieldError(body);
    fields->addWidget(m_error);
    column->addWidget(body);

    m_cancel = new QPushButton(l.usbDialogCancel(), this);
    m_continue = new QPushButton(l.usbFormatContinue(), this);
    m_continue->setProperty("buttonStyle", QStringLiteral("filled"));
    buttonRow(column, m_cancel, m_continue);

    connect(m_box, &QComboBox::currentIndexChanged, this, [this] {
        const QString chosen = m_box->currentData().toString();
        m_fileSystem = chosen.isEmpty() ? kUsbExfat : chosen;
        refresh();
    });
    connect(m_label, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_continue, &QPushButton::clicked, this, [this] {
        m_choice = FormatChoice { m_fileSystem, this->labelText().trimmed() };
        accept();
    });
    refresh();
}

QString FormatOptionsDialog::labelText() const
{
    return m_label->text();
}

QString FormatOptionsDialog::labelError() const
{
    return m_error->isHidden() ? QString() : m_error->screenText();
}

void FormatOptionsDialog::refresh()
{
    const std::optional<QString> error = validateVolumeLabel(labelText().trimmed(), m_fileSystem, localizationOf(this));
    m_error->setText(error.value_or(QString()));
    m_error->setVisible(error.has_value());
    m_continue->setEnabled(!error);
}

EraseConfirmDialog::EraseConfirmDialog(const QString& title, const QString& text, const QString& word, QWidget* parent)
    : QDialog(parent)
    , m_expected(word)
{
    const AppLocalizations& l = localizationOf(parent);
    setWindowTitle(title);
    QVBoxLayout* column = dialogColumn(this);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    auto* sign = new IconView(Icon::warning, 24, this);
    sign->setColor(health::critical);
    titleRow->addWidget(sign);
    titleRow->addWidget(makeLabel(title, TextStyle::title, this), 1);
    column->addLayout(titleRow);

    auto* body = new QWidget(this);
    body->setFixedWidth(kBodyWidth);
    auto* lines = new QVBoxLayout(body);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(12);
    lines->addWidget(makeLabel(text, TextStyle::body, body));
    m_acknowledge = new LabelledCheckBox(l.usbEraseAcknowledge(), body);
    lines->addWidget(m_acknowledge);
    // The word stays as typed in both languages; isolated, it keeps its
    // place inside an Arabic sentence.
    m_prompt = makeLabel(l.usbEraseTypePrompt().arg(QChar(0x2068) + word + QChar(0x2069)), TextStyle::body, body);
    lines->addWidget(m_prompt);
    m_word = new QLineEdit(body);
    m_word->setPlaceholderText(word);
    lines->addWidget(m_word);
    column->addWidget(body);

    m_cancel = new QPushButton(l.usbDialogCancel(), this);
    m_confirm = new QPushButton(l.usbEraseConfirm(), this);
    makeDestructive(m_confirm);
    buttonRow(column, m_cancel, m_confirm);

    const auto refresh = [this] { m_confirm->setEnabled(m_acknowledge->isChecked() && m_word->text().trimmed() == m_expected); };
    connect(m_acknowledge, &LabelledCheckBox::toggled, this, refresh);
    connect(m_word, &QLineEdit::textChanged, this, refresh);
    connect(m_cancel, &QPushButton::clicked, this, [this] { answer(false); });
    connect(m_confirm, &QPushButton::clicked, this, [this] { answer(true); });
    refresh();
}

void EraseConfirmDialog::answer(bool yes)
{
    m_confirmed = yes;
    m_closing = true;
    done(yes ? QDialog::Accepted : QDialog::Rejected);
}

void EraseConfirmDialog::dismiss()
{
    answer(false);
}

void EraseConfirmDialog::reject()
{
    // Escape: an erase is answered through the buttons only.
    if (m_closing) {
        QDialog::reject();
    }
}

void EraseConfirmDialog::closeEvent(QCloseEvent* event)
{
    if (!m_closing) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

RepairConfirmDialog::RepairConfirmDialog(QWidget* parent)
    : QuestionDialog(
          [&] {
              const AppLocalizations& l = localizationOf(parent);
              return Texts { l.usbRepairConfirmTitle(), { l.usbRepairConfirmText() }, l.usbDialogCancel(), l.usbRepairNow() };
          }(),
          std::nullopt, kBodyWidth, parent)
{
    setModal(true);
}

QCoro::Task<FormatDialogOutcome> askFormatOptions(
    QWidget* context, QString title, std::int64_t sizeBytes, QString fileSystem, QString labelText)
{
    auto* shown = new FormatOptionsDialog(title, sizeBytes, fileSystem, labelText, context->window());
    QPointer<FormatOptionsDialog> dialog = shown;
    std::function<void()> dismiss = [shown] { shown->reject(); };
    co_await shownUntilClosed(shown, context, dismiss);
    if (!dialog) {
        co_return FormatDialogOutcome { std::nullopt, fileSystem, labelText };
    }
    FormatDialogOutcome outcome { dialog->choice(), dialog->fileSystem(), dialog->labelText() };
    dialog->deleteLater();
    co_return outcome;
}

QCoro::Task<bool> askEraseConfirm(QWidget* context, QString title, QString text, QString word)
{
    auto* shown = new EraseConfirmDialog(title, text, word, context->window());
    QPointer<EraseConfirmDialog> dialog = shown;
    std::function<void()> dismiss = [shown] { shown->dismiss(); };
    co_await shownUntilClosed(shown, context, dismiss);
    const bool confirmed = dialog && dialog->confirmed();
    if (dialog) {
        dialog->deleteLater();
    }
    co_return confirmed;
}

QCoro::Task<bool> askRepairConfirm(QWidget* context)
{
    auto* shown = new RepairConfirmDialog(context->window());
    QPointer<RepairConfirmDialog> dialog = shown;
    std::function<void()> dismiss = [shown] { shown->reject(); };
    co_await shownUntilClosed(shown, context, dismiss);
    const bool confirmed = dialog && confirmDialogResult(*dialog).value_or(false);
    if (dialog) {
        dialog->deleteLater();
    }
    co_return confirmed;
}

} // namespace brenvik

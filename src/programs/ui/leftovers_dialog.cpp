#include "programs/ui/leftovers_dialog.h"

#include "base/app_container.h"
#include "base/app_localizations.h"
#include "base/app_theme.h"
#include "base/formatters.h"
#include "base/window_container.h"
#include "programs/leftover_scan.h"
#include "system/failure.h"
#include "system/ui/question_dialog.h"
#include "ui_kit/ui/busy_button.h"
#include "ui_kit/ui/check_box.h"
#include "ui_kit/ui/icons.h"
#include "ui_kit/ui/screen_text.h"

#include <QCheckBox>
#include <QCoro/QCoroSignal>
#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace brenvik {

namespace {

constexpr int kLeftoversBodyWidth = 560;
constexpr int kRowsHeight = 360;
constexpr int kConfirmWidth = 420;

// The red of a destructive action, over the theme's filled button.
void makeDestructive(QPushButton* button)
{
    button->setProperty("buttonStyle", QStringLiteral("filled"));
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: #FFFFFF; } QPushButton:disabled { background: %2; }")
                              .arg(health::critical.name(), withOpacity(health::critical, 0.45).name(QColor::HexArgb)));
}

// In an Arabic sentence a Windows path or a Latin name keeps its own order
// only inside an isolate: its backslashes and quotes are neutral letters.
QString isolated(const QString& text, const AppLocalizations& l, QChar opening = QChar(0x2066))
{
    return l.isArabic() ? opening + text + QChar(0x2069) : text;
}

QString failureEntry(const LeftoverDeleteFailure& failure, const AppLocalizations& l)
{
    const QString path = isolated(failure.path, l);
    switch (failure.reason) {
    case LeftoverDeleteFailReason::protectedPath:
        return l.leftoversFailureProtected() + path;
    case LeftoverDeleteFailReason::backupFailed:
        return l.leftoversFailureBackup() + path;
    case LeftoverDeleteFailReason::missing:
        return l.leftoversFailureMissing() + path;
    case LeftoverDeleteFailReason::failed:
        return l.leftoversFailureFailed() + path;
    }
    return path;
}

// One leftover: its check box first, the path and what it is, the sign of
// its confidence at the end.
QWidget* leftoverRow(const LeftoverItem& item, QAbstractButton** box, QWidget* parent)
{
    const AppLocalizations& l = localizationOf(parent);
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 4, 0, 4);
    line->setSpacing(10);
    auto* check = new QCheckBox(row);
    *box = check;
    line->addWidget(check, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new LineLimitedLabel(isolated(item.path, l), 4, row);
    title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    texts->addWidget(title);
    texts->addWidget(makeLabel(leftoverSubtitle(item, l), TextStyle::secondary, row));
    line->addLayout(texts, 1);
    const bool medium = item.confidence == LeftoverConfidence::medium;
    auto* sign = new IconView(medium ? Icon::warning : item.type == LeftoverType::registryKey ? Icon::appRegistration : Icon::folder, 22, row);
    sign->setColor(medium ? currentAppTheme().warningText() : health::good);
    line->addWidget(sign, 0, Qt::AlignTop);
    return row;
}

} // namespace

QString leftoverConfidenceText(LeftoverConfidence confidence, const AppLocalizations& l)
{
    return confidence == LeftoverConfidence::medium ? l.leftoversConfidenceMedium() : l.leftoversConfidenceHigh();
}

QString leftoverReasonText(const LeftoverItem& item, const AppLocalizations& l)
{
    if (!item.reason) {
        return item.description.isEmpty() ? l.leftoversReasonOther() : item.description;
    }
    switch (*item.reason) {
    case LeftoverReason::installDir:
        return l.leftoversReasonInstallDir();
    case LeftoverReason::productDir:
        return l.leftoversReasonProductDir();
    case LeftoverReason::publisherDir:
        return l.leftoversReasonPublisherDir();
    case LeftoverReason::brokenShortcut:
        return l.leftoversReasonBrokenShortcut();
    case LeftoverReason::registryProduct:
        return l.leftoversReasonRegistryProduct();
    case LeftoverReason::registryPublisher:
        return l.leftoversReasonRegistryPublisher();
    case LeftoverReason::uninstallEntry:
        return l.leftoversReasonUninstallEntry();
    }
    return l.leftoversReasonOther();
}

QString leftoverSubtitle(const LeftoverItem& item, const AppLocalizations& l)
{
    const QString separator = QStringLiteral(" · ");
    QString subtitle = leftoverConfidenceText(item.confidence, l) + separator + leftoverReasonText(item, l);
    if (item.sizeBytes >= 1) {
        subtitle += separator + formatByteSize(item.sizeBytes);
    }
    return subtitle;
}

QString leftoverFailureSummary(const LeftoverDeleteResult& result, const AppLocalizations& l)
{
    if (result.failures.empty()) {
        return l.leftoversFailedUnknown();
    }
    QStringList entries;
    for (const LeftoverDeleteFailure& failure : result.failures) {
        entries.append(failureEntry(failure, l));
    }
    return entries.join(QStringLiteral(" | "));
}

LeftoversDialog::LeftoversDialog(QString displayName, std::vector<LeftoverItem> items, Deleter deleter, QWidget* parent)
    : QDialog(parent)
    , m_displayName(std::move(displayName))
    , m_items(std::move(items))
    , m_deleter(std::move(deleter))
{
    const AppLocalizations& l = localizationOf(parent != nullptr ? static_cast<QObject*>(parent) : this);
    setWindowTitle(l.leftoversTitle());
    setModal(true);
    setAttribute(Qt::WA_StyledBackground);
    for (const LeftoverItem& item : m_items) {
        if (item.confidence == LeftoverConfidence::high && item.type != LeftoverType::registryKey) {
            m_selected.insert(item.path);
        }
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(14);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    titleRow->addWidget(new IconView(Icon::deleteSweep, 24, this));
    titleRow->addWidget(makeLabel(l.leftoversTitle(), TextStyle::title, this), 1);
    column->addLayout(titleRow);

    auto* intro = makeLabel(l.leftoversIntroStart() + isolated(m_displayName, l, QChar(0x2068)) + l.leftoversIntroEnd(), TextStyle::body, this);
    intro->setFixedWidth(kLeftoversBodyWidth);
    column->addWidget(intro);

    if (m_items.empty()) {
        column->addWidget(makeLabel(l.leftoversNoneFound(), TextStyle::secondary, this));
    } else {
        auto* rows = new QWidget;
        auto* list = new QVBoxLayout(rows);
        list->setContentsMargins(0, 0, 8, 0);
        list->setSpacing(4);
        for (const LeftoverItem& item : m_items) {
            QAbstractButton* box = nullptr;
            list->addWidget(leftoverRow(item, &box, rows));
            const QString path = item.path;
            connect(box, &QAbstractButton::toggled, this, [this, path](bool checked) {
                if (checked) {
                    m_selected.insert(path);
                } else {
                    m_selected.remove(path);
                }
                refresh();
            });
            m_boxes.push_back(box);
        }
        list->addStretch(1);
        auto* scroll = new QScrollArea(this);
        scroll->setWidget(rows);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        // The rows lie on the dialog itself, not on a panel of their own.
        scroll->viewport()->setAutoFillBackground(false);
        rows->setAutoFillBackground(false);
        scroll->setFixedWidth(kLeftoversBodyWidth);
        scroll->setMaximumHeight(kRowsHeight);
        column->addWidget(scroll);
    }

    m_errorLabel = makeLabel(QString(), TextStyle::body, this);
    m_errorLabel->setFixedWidth(kLeftoversBodyWidth);
    m_errorLabel->setStyleSheet(QStringLiteral("color: %1;").arg(health::critical.name()));
    column->addWidget(m_errorLabel);
    m_countLabel = makeLabel(QString(), TextStyle::secondary, this);
    column->addWidget(m_countLabel);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_close = new QPushButton(l.leftoversClose(), this);
    m_close->setProperty("buttonStyle", QStringLiteral("text"));
    connect(m_close, &QPushButton::clicked, this, [this] {
        if (!m_busy) {
            QDialog::reject();
        }
    });
    buttons->addWidget(m_close);
    m_delete = new BusyButton(l.leftoversDeleteSelected(), Icon::deleteIcon, [this] { deleteSelected(); }, this);
    makeDestructive(m_delete);
    buttons->addWidget(m_delete);
    column->addLayout(buttons);
    refresh();
}

QAbstractButton* LeftoversDialog::rowCheckBox(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < m_boxes.size() ? m_boxes[static_cast<std::size_t>(index)] : nullptr;
}

QPushButton* LeftoversDialog::closeButton() const
{
    return m_close;
}

QPushButton* LeftoversDialog::deleteButton() const
{
    return m_delete;
}

QString LeftoversDialog::countText() const
{
    return m_countLabel->screenText();
}

void LeftoversDialog::reject()
{
    // Escape closes it too, but never while a deletion runs.
    if (!m_busy) {
        QDialog::reject();
    }
}

void LeftoversDialog::showError(const QString& text)
{
    m_error = text;
    refresh();
}

void LeftoversDialog::deleteSelected()
{
    if (m_busy || m_selected.isEmpty()) {
        return;
    }
    // Each selected path once, as its first item in the list has it: two
    // items sharing a path are one deletion.
    std::vector<LeftoverItem> chosen;
    QSet<QString> taken;
    for (const LeftoverItem& item : m_items) {
        if (m_selected.contains(item.path) && !taken.contains(item.path)) {
            taken.insert(item.path);
            chosen.push_back(item);
        }
    }
    if (chosen.empty()) {
        return;
    }
    const AppLocalizations& l = localizationOf(this);
    auto* confirm = new QuestionDialog({ l.leftoversConfirmTitle(), { l.leftoversConfirmText() }, l.leftoversConfirmCancel(),
                                           l.leftoversConfirmDelete() },
        std::nullopt, kConfirmWidth, this);
    makeDestructive(confirm->confirmButton());
    QPointer<LeftoversDialog> self(this);
    askQuestion(confirm, this, [self, chosen = std::move(chosen)](std::optional<bool> answer) {
        if (answer.value_or(false) && self && self->isVisible() && !self->m_busy) {
            self->runDeletion(chosen);
        }
    });
}

QCoro::Task<void> LeftoversDialog::runDeletion(std::vector<LeftoverItem> chosen)
{
    QPointer<LeftoversDialog> self(this);
    m_error.reset();
    setBusy(true);
    std::optional<LeftoverDeleteResult> result;
    std::exception_ptr error;
    try {
        result = co_await m_deleter(std::move(chosen));
    } catch (...) {
        error = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    const AppLocalizations& l = localizationOf(this);
    if (result && result->ok) {
        m_selected.clear();
    } else if (result) {
        m_error = (l.leftoversFailedPrefix() + leftoverFailureSummary(*result, l)).trimmed();
    } else {
        // The call itself failed (its time-out, PowerShell): what is known is the kind of failure.
        m_error = (l.leftoversFailedPrefix() + classifyProbeError(error).headline()).trimmed();
    }
    setBusy(false);
}

void LeftoversDialog::setBusy(bool busy)
{
    m_busy = busy;
    m_delete->setBusy(busy);
    refresh();
}

void LeftoversDialog::refresh()
{
    const AppLocalizations& l = localizationOf(this);
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        const QSignalBlocker quiet(m_boxes[i]);
        m_boxes[i]->setChecked(m_selected.contains(m_items[i].path));
        m_boxes[i]->setEnabled(!m_busy);
    }
    m_errorLabel->setText(m_error.value_or(QString()));
    m_errorLabel->setVisible(m_error.has_value());
    m_countLabel->setText(l.leftoversSelectedPrefix() + QString::number(m_selected.size()) + l.leftoversSelectedOf()
        + QString::number(static_cast<qsizetype>(m_items.size())));
    m_close->setEnabled(!m_busy);
    m_delete->setText(m_busy ? l.leftoversDeleting() : l.leftoversDeleteSelected());
    m_delete->setEnabled(!m_busy && !m_selected.isEmpty());
}

QCoro::Task<void> showLeftoversDialog(QWidget* context, QString displayName, std::vector<LeftoverItem> items)
{
    AppContainer* container = containerOf(context);
    if (container == nullptr) {
        co_return;
    }
    SystemQueryService& service = container->read(systemQueryServiceHolder);
    QString appName = displayName;
    LeftoversDialog::Deleter deleter = [&service, appName](std::vector<LeftoverItem> chosen) {
        return deleteLeftovers(service, std::move(chosen), appName);
    };
    // Deleted only after the wait: the signal reaches the waiting code through
    // the event loop, and a dialog deleted on close would swallow it.
    QPointer<LeftoversDialog> dialog = new LeftoversDialog(std::move(displayName), std::move(items), std::move(deleter), context->window());
    dialog->open();
    co_await qCoro(dialog.data(), &QDialog::finished);
    if (dialog) {
        dialog->deleteLater();
    }
}

} // namespace brenvik

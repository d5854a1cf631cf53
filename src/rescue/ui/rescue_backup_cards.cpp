#include "rescue/ui/rescue_backup_cards.h"

#include "base/app_localizations.h"
#include "base/app_router.h"
#include "cleanup/quarantine_runs_notifier.h"
#include "rescue/rescue_backup_rules.h"
#include "rescue/rescue_backup_texts.h"
#include "rescue/ui/rescue_inventory_card.h"
#include "scan/ui/detail_parts.h"
#include "system/failure.h"
#include "system/win32/drives.h"
#include "ui_kit/ui/check_box.h"
#include "ui_kit/ui/icons.h"
#include "ui_kit/ui/labelled_progress_bar.h"
#include "ui_kit/ui/message_banner.h"
#include "ui_kit/ui/notice_card.h"
#include "ui_kit/ui/progress_spinner.h"
#include "ui_kit/ui/screen_text.h"
#include "ui_kit/ui/status_chip.h"
#include "ui_kit/ui/transient_message.h"

#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace brenvik {

namespace {

const QColor kSuccess(0x16, 0xA3, 0x4A);
const QColor kWarning(0xF5, 0x9E, 0x0B);
const QColor kError(0xDC, 0x26, 0x26);
const QColor kMuted(0x64, 0x74, 0x8B);
const QColor kRunning(0x25, 0x63, 0xEB);
const QColor kAccent(0x0E, 0x74, 0x90);

void colourText(QWidget* label, const QColor& color)
{
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
}

QFrame* cardFrame(QFrame* card)
{
    card->setAttribute(Qt::WA_StyledBackground);
    setSurface(card, Surface::outlined);
    return card;
}

QHBoxLayout* titleRow(ScreenLabel* title, QWidget* badge)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(title, 1);
    row->addWidget(badge);
    return row;
}

Icon stepIcon(RescueStepId step)
{
    switch (step) {
    case RescueStepId::wifi:
        return Icon::wifi;
    case RescueStepId::drivers:
        return Icon::developerBoard;
    case RescueStepId::browsers:
        return Icon::publicIcon;
    case RescueStepId::apps:
        return Icon::gridView;
    case RescueStepId::docs:
        return Icon::vpnKey;
    }
    return Icon::info;
}

// The platform's folder picker, on the machine's own paths: off Windows the
// simulated drives' folders stand for the drive letters.
std::optional<QString> pickFolder(QWidget* parent, const QString& title, const QString& startFolder)
{
    QString start;
    if (!startFolder.isEmpty()) {
        if (const auto local = win32::fileSystemPath(startFolder.toStdU16String())) {
            start = QString::fromStdString(local->string());
        }
    }
    const QString chosen = QFileDialog::getExistingDirectory(parent, title, start);
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    if (const auto windows = win32::windowsPathOf(chosen.toStdString())) {
        return QString::fromStdU16String(*windows);
    }
    return chosen;
}

// The parent folder of the typed path, when it exists on the machine.
QString existingParentOf(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return {};
    }
    const qsizetype cut = trimmed.lastIndexOf(QLatin1Char('\\'), trimmed.endsWith(QLatin1Char('\\')) ? -2 : -1);
    const QString parent = cut < 0 ? QString() : trimmed.left(cut == 2 ? 3 : cut);
    if (parent.isEmpty()) {
        return {};
    }
    const auto local = win32::fileSystemPath(parent.toStdU16String());
    return local && QDir(QString::fromStdString(local->string())).exists() ? parent : QString();
}

// Puts a new badge in place of `badge` unless it already says the same.
void replaceBadge(QWidget* card, StatusChip*& badge, const QString& label, const QColor& color)
{
    if (badge->label() == label && badge->color() == color) {
        return;
    }
    auto* fresh = new StatusChip(label, color, card);
    delete card->layout()->replaceWidget(badge, fresh);
    // Out of the layout it would still be drawn until it is deleted.
    badge->hide();
    badge->deleteLater();
    badge = fresh;
}

void showWarningNotice(QWidget* context, const QString& text)
{
    showTransientMessage(context, text, 3000);
    if (auto* label = context->window()->findChild<QLabel*>(QStringLiteral("transientMessage"), Qt::FindDirectChildrenOnly)) {
        label->setStyleSheet(QStringLiteral("background: %1; color: #1F2937; border-radius: 4px; padding: 14px 16px;").arg(kWarning.name()));
    }
}

} // namespace

// --- RescueSafetyNotice ------------------------------------------------------

RescueSafetyNotice::RescueSafetyNotice(QWidget* parent) : QFrame(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    auto* sign = new IconView(Icon::warning, 24, this);
    sign->setColor(kWarning);
    row->addWidget(sign, 0, Qt::AlignTop);
    ScreenLabel* text = makeLabel(QString(), TextStyle::body, this);
    text->setWordWrap(true);
    row->addWidget(text, 1);
    onLanguageChange(this, [this, text] { text->setText(localizationOf(this).rescueSafetyNotice()); });
}

void RescueSafetyNotice::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    paintTintedBox(this, kWarning, 0.10, 0.6, 12);
}

// --- RescueDestinationCard -----------------------------------------------------

RescueDestinationCard::RescueDestinationCard(AppContainer& container, QWidget* parent)
    : QFrame(parent)
    , m_backup(container.read(rescueBackupHolder))
    , m_targets(container.read(rescueTargetListHolder))
    , m_picker(pickFolder)
{
    cardFrame(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 16);
    column->setSpacing(12);
    ScreenLabel* title = makeLabel(QString(), TextStyle::title, this);
    m_badge = new StatusChip(QString(), kMuted, this);
    column->addLayout(titleRow(title, m_badge));

    m_chipArea = new QWidget(this);
    m_chipColumn = new QVBoxLayout(m_chipArea);
    m_chipColumn->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_chipArea);

    m_sameDiskRow = new QWidget(this);
    auto* sameDisk = new QHBoxLayout(m_sameDiskRow);
    sameDisk->setContentsMargins(0, 0, 0, 0);
    auto* sameDiskIcon = new IconView(Icon::warning, 20, m_sameDiskRow);
    sameDiskIcon->setColor(kWarning);
    sameDisk->addWidget(sameDiskIcon, 0, Qt::AlignTop);
    m_sameDisk = makeLabel(QString(), TextStyle::body, m_sameDiskRow);
    m_sameDisk->setWordWrap(true);
    colourText(m_sameDisk, kWarning);
    sameDisk->addWidget(m_sameDisk, 1);
    column->addWidget(m_sameDiskRow);

    ScreenLabel* fieldLabel = makeLabel(QString(), TextStyle::label, this);
    column->addWidget(fieldLabel);
    auto* fieldRow = new QHBoxLayout;
    fieldRow->setSpacing(10);
    m_field = new QLineEdit(this);
    m_field->setText(m_backup.state().destination);
    fieldRow->addWidget(m_field, 1);
    m_browse = new QPushButton(this);
    setButtonIcon(m_browse, Icon::folder, ThemeColor::primary);
    fieldRow->addWidget(m_browse);
    column->addLayout(fieldRow);

    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) { setPath(text); });
    connect(m_browse, &QPushButton::clicked, this, [this] { browse(); });
    connect(&m_backup, &Holder::changed, this, [this] { refresh(); });
    connect(&m_targets, &Holder::changed, this, [this] { refreshTargets(); });
    onLanguageChange(this, [this, title, fieldLabel] {
        const AppLocalizations& l = localizationOf(this);
        title->setText(l.rescueDestinationTitle());
        fieldLabel->setText(l.rescuePathLabel());
        m_field->setPlaceholderText(l.rescuePathHint());
        m_browse->setText(l.rescueBrowse());
        refreshTargets();
    });
}

void RescueDestinationCard::setPath(const QString& text)
{
    const QString path = normaliseRescuePath(text);
    m_backup.setDestination(path);
    if (m_field->text() != path) {
        m_field->setText(path);
    }
    refresh();
}

void RescueDestinationCard::browse()
{
    const AppLocalizations& l = localizationOf(this);
    const QPointer<RescueDestinationCard> self(this);
    const std::optional<QString> chosen = m_picker(window(), l.rescuePickerTitle(), existingParentOf(m_field->text()));
    if (chosen && self && isVisible()) {
        setPath(QString(*chosen).replace(QLatin1Char('/'), QLatin1Char('\\')));
    }
}

void RescueDestinationCard::refresh()
{
    const AppLocalizations& l = localizationOf(this);
    const RescueBackupState& state = m_backup.state();
    const bool ready = isRescueDestinationReady(state.destination);
    replaceBadge(this, m_badge, ready ? l.rescueDestinationReady() : l.rescueDestinationChoose(), ready ? kSuccess : kMuted);
    const auto actions = m_field->actions();
    for (QAction* action : actions) {
        m_field->removeAction(action);
        action->deleteLater();
    }
    m_field->addAction(makeIcon(ready ? Icon::checkCircle : Icon::folder, ready ? kSuccess : themeColor(ThemeColor::secondaryText)),
        QLineEdit::LeadingPosition);
    const bool running = state.phase == RescuePhase::running;
    m_field->setEnabled(!running);
    m_browse->setEnabled(!running);

    const std::vector<RescueTarget>* targets = m_targets.state().valueOrNull();
    const std::optional<QString> drive = targets != nullptr ? rescueSameDiskDrive(state.destination, *targets) : std::nullopt;
    m_sameDiskRow->setVisible(drive.has_value());
    if (drive) {
        m_sameDisk->setText(l.rescueSameDiskWarning().arg(*drive));
    }
}

void RescueDestinationCard::refreshTargets()
{
    const AppLocalizations& l = localizationOf(this);
    while (QLayoutItem* item = m_chipColumn->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->deleteLater();
        }
        delete item;
    }
    m_chips.clear();
    m_noTargets = nullptr;
    const AsyncValue<std::vector<RescueTarget>>& list = m_targets.state();
    if (list.isLoading()) {
        m_chipColumn->addWidget(new LabelledProgressBar(std::nullopt, QString(), m_chipArea));
    } else if (list.hasError()) {
        m_chipColumn->addWidget(new MessageBanner(classifyProbeError(list.error()), {}, true, m_chipArea));
    } else if (list.value().empty()) {
        m_noTargets = makeLabel(l.rescueNoTargets(), TextStyle::secondary, m_chipArea);
        colourText(m_noTargets, kMuted);
        m_chipColumn->addWidget(m_noTargets);
    } else {
        auto* wrap = new QWidget(m_chipArea);
        auto* flow = new WrapLayout(8, wrap);
        for (const RescueTarget& target : list.value()) {
            auto* chip = new QPushButton(rescueTargetChipText(target, l), wrap);
            chip->setProperty("buttonStyle", QStringLiteral("chip"));
            const QColor color = target.sameDiskAsSystem ? kWarning
                : target.freeBytes > 0                   ? kAccent
                                                         : themeColor(ThemeColor::text);
            setButtonIcon(chip, target.removable ? Icon::usb : Icon::storage, color);
            connect(chip, &QPushButton::clicked, this, [this, letter = target.driveLetter] { setPath(letter + QStringLiteral("\\Brenvik")); });
            flow->addWidget(chip);
            m_chips.append(chip);
        }
        m_chipColumn->addWidget(wrap);
    }
    if (list.hasData() && !m_targetsSeen) {
        m_targetsSeen = true;
        if (m_backup.state().destination.isEmpty()) {
            if (const std::optional<QString> automatic = rescueAutomaticDestination(list.value())) {
                setPath(*automatic);
            }
        }
    }
    refresh();
}

// --- RescueStepsCard -----------------------------------------------------------

RescueStepsCard::RescueStepsCard(AppContainer& container, QWidget* parent)
    : QFrame(parent)
    , m_backup(container.read(rescueBackupHolder))
{
    cardFrame(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 16);
    column->setSpacing(10);
    ScreenLabel* title = makeLabel(QString(), TextStyle::title, this);
    m_badge = new StatusChip(QString(), kAccent, this);
    column->addLayout(titleRow(title, m_badge));
    QList<ScreenLabel*> subtitles;
    for (const RescueStepId step : kAllRescueSteps) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        auto* icon = new IconView(stepIcon(step), 22, this);
        icon->setColor(kAccent);
        row->addWidget(icon, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* box = new LabelledCheckBox(QString(), this);
        texts->addWidget(box);
        if (step == RescueStepId::docs) {
            ScreenLabel* subtitle = makeLabel(QString(), TextStyle::small, this);
            subtitle->setWordWrap(true);
            texts->addWidget(subtitle);
            subtitles.append(subtitle);
            box->setChecked(true);
            box->setEnabled(false);
        } else {
            connect(box, &LabelledCheckBox::toggled, this, [this, step] { m_backup.toggleStep(step); });
        }
        row->addLayout(texts, 1);
        column->addLayout(row);
        m_boxes.append(box);
    }
    connect(&m_backup, &Holder::changed, this, [this] { refresh(); });
    onLanguageChange(this, [this, title, subtitles] {
        const AppLocalizations& l = localizationOf(this);
        title->setText(l.rescueStepsTitle());
        subtitles.front()->setText(l.rescueDocsSubtitle());
        for (const RescueStepId step : kAllRescueSteps) {
            checkBox(step)->setText(rescueStepLabel(step, l));
        }
        refresh();
    });
}

LabelledCheckBox* RescueStepsCard::checkBox(RescueStepId step) const
{
    return m_boxes.at(static_cast<qsizetype>(step));
}

void RescueStepsCard::refresh()
{
    const RescueBackupState& state = m_backup.state();
    const bool running = state.phase == RescuePhase::running;
    replaceBadge(this, m_badge, QStringLiteral("%1/%2").arg(rescueOrderedSteps(state.selected).size()).arg(kAllRescueSteps.size()), kAccent);
    for (const RescueStepId step : kAllRescueSteps) {
        if (step == RescueStepId::docs) {
            continue;
        }
        LabelledCheckBox* box = checkBox(step);
        const QSignalBlocker quiet(box);
        box->setChecked(state.selected.contains(step));
        box->setEnabled(!running);
    }
}

// --- RescueStepRowView -----------------------------------------------------------

RescueStepRowView::RescueStepRowView(const RescueStepRow& row, QWidget* parent) : QWidget(parent)
{
    const AppLocalizations& l = localizationOf(parent != nullptr ? parent : this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(2);
    auto* line = new QHBoxLayout;
    line->setSpacing(10);
    QColor color = kMuted;
    if (row.status == StepStatus::running) {
        auto* spinner = new ProgressSpinner(18, 2.5, this);
        spinner->setColor(kRunning);
        line->addWidget(spinner);
        color = kRunning;
    } else {
        Icon icon = Icon::radioButtonUnchecked;
        switch (row.status) {
        case StepStatus::done:
            icon = Icon::checkCircle;
            color = kSuccess;
            break;
        case StepStatus::failed:
            icon = Icon::error;
            color = kError;
            break;
        case StepStatus::skipped:
            icon = Icon::removeCircleOutline;
            break;
        case StepStatus::pending:
        case StepStatus::running:
            break;
        }
        auto* sign = new IconView(icon, 18, this);
        sign->setColor(color);
        line->addWidget(sign);
    }
    line->addWidget(makeLabel(rescueStepLabel(row.step, l), TextStyle::body, this), 1);
    m_status = makeLabel(rescueStepStatusText(row, l), TextStyle::body, this);
    m_status->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    colourText(m_status, color);
    line->addWidget(m_status, 1);
    column->addLayout(line);
    if (row.warning) {
        auto* warning = new QHBoxLayout;
        warning->setContentsMargins(28, 0, 0, 0);
        warning->setSpacing(8);
        auto* sign = new IconView(Icon::warning, 16, this);
        sign->setColor(kWarning);
        warning->addWidget(sign, 0, Qt::AlignTop);
        m_warning = makeLabel(*row.warning, TextStyle::small, this);
        m_warning->setWordWrap(true);
        colourText(m_warning, kWarning);
        warning->addWidget(m_warning, 1);
        column->addLayout(warning);
    }
}

QString RescueStepRowView::statusText() const
{
    return m_status->screenText();
}

QString RescueStepRowView::warningText() const
{
    return m_warning != nullptr ? m_warning->screenText() : QString();
}

// --- RescueRunCard -----------------------------------------------------------------

RescueRunCard::RescueRunCard(AppContainer& container, QWidget* parent)
    : QFrame(parent)
    , m_backup(container.read(rescueBackupHolder))
{
    cardFrame(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(10);
    m_spinner = new ProgressSpinner(18, 2.5, this);
    buttonRow->addWidget(m_spinner);
    m_start = new QPushButton(this);
    m_start->setProperty("buttonStyle", QStringLiteral("filled"));
    buttonRow->addWidget(m_start, 1);
    column->addLayout(buttonRow);
    m_progress = new LabelledProgressBar(std::nullopt, QString(), this);
    column->addWidget(m_progress);

    m_hint = new QWidget(this);
    auto* hint = new QHBoxLayout(m_hint);
    hint->setContentsMargins(0, 0, 0, 0);
    auto* info = new IconView(Icon::info, 18, m_hint);
    info->setColor(kWarning);
    hint->addWidget(info, 0, Qt::AlignTop);
    ScreenLabel* hintText = makeLabel(QString(), TextStyle::body, m_hint);
    hintText->setWordWrap(true);
    colourText(hintText, kWarning);
    hint->addWidget(hintText, 1);
    column->addWidget(m_hint);

    m_error = makeLabel(QString(), TextStyle::body, this);
    m_error->setWordWrap(true);
    colourText(m_error, kError);
    column->addWidget(m_error);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(4);
    column->addLayout(m_rows);

    connect(m_start, &QPushButton::clicked, this, [this] { start(); });
    connect(&m_backup, &Holder::changed, this, [this] { refresh(); });
    onLanguageChange(this, [this, hintText] {
        hintText->setText(localizationOf(this).rescueChooseDestinationFirst());
        refresh();
    });
}

void RescueRunCard::start()
{
    const std::optional<QString> problem = rescueStartProblem(m_backup.state(), localizationOf(this));
    if (problem) {
        showWarningNotice(this, *problem);
        return;
    }
    m_backup.runRescueBackup();
}

QList<RescueStepRowView*> RescueRunCard::rowViews() const
{
    QList<RescueStepRowView*> views;
    for (int i = 0; i < m_rows->count(); ++i) {
        if (auto* view = qobject_cast<RescueStepRowView*>(m_rows->itemAt(i)->widget())) {
            views.append(view);
        }
    }
    return views;
}

void RescueRunCard::refresh()
{
    const AppLocalizations& l = localizationOf(this);
    const RescueBackupState& state = m_backup.state();
    m_start->setText(rescueStartLabel(state, l));
    m_start->setEnabled(state.phase == RescuePhase::idle);
    const bool running = state.phase == RescuePhase::running;
    m_spinner->setVisible(running);
    if (running) {
        m_start->setIcon(QIcon());
    } else {
        setButtonIcon(m_start, state.phase == RescuePhase::done ? Icon::taskAlt : Icon::save, ThemeColor::onPrimary);
    }
    const bool showProgress = running || (state.phase == RescuePhase::done && state.result.has_value());
    m_progress->setVisible(showProgress);
    if (showProgress) {
        m_progress->setProgress(rescueProgressFraction(state), rescueProgressText(state, l));
    }
    m_hint->setVisible(state.phase == RescuePhase::idle && state.destination.trimmed().isEmpty());
    m_error->setVisible(state.error.has_value());
    m_error->setText(state.error.value_or(QString()));

    while (QLayoutItem* item = m_rows->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    for (const RescueStepRow& row : state.steps) {
        m_rows->addWidget(new RescueStepRowView(row, this));
    }
}

// --- RescuePackageCompleteCard -------------------------------------------------------

RescuePackageCompleteCard::RescuePackageCompleteCard(AppContainer& container, QWidget* parent)
    : QFrame(parent)
    , m_backup(container.read(rescueBackupHolder))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 16);
    column->setSpacing(10);
    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    auto* check = new IconView(Icon::checkCircle, 26, this);
    check->setColor(kSuccess);
    head->addWidget(check, 0, Qt::AlignTop);
    m_title = makeLabel(QString(), TextStyle::title, this);
    colourText(m_title, kSuccess);
    head->addWidget(m_title, 1);
    column->addLayout(head);
    m_path = new QLabel(this);
    m_path->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_path->setWordWrap(true);
    // A path reads left to right in either language.
    m_path->setLayoutDirection(Qt::LeftToRight);
    m_path->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    column->addWidget(m_path);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    m_open = new QPushButton(this);
    m_open->setProperty("buttonStyle", QStringLiteral("filled"));
    setButtonIcon(m_open, Icon::folder, ThemeColor::onPrimary);
    m_network = new QPushButton(this);
    m_network->setProperty("buttonStyle", QStringLiteral("text"));
    setButtonIcon(m_network, Icon::networkCheck, ThemeColor::primary);
    buttons->addWidget(m_open);
    buttons->addWidget(m_network);
    buttons->addStretch();
    column->addLayout(buttons);

    connect(m_open, &QPushButton::clicked, this, [this] {
        if (const std::optional<RescueBackupResult>& result = m_backup.state().result) {
            openFolderInExplorer(QString(result->path).replace(QLatin1Char('/'), QLatin1Char('\\')));
        }
    });
    connect(m_network, &QPushButton::clicked, this, [this] { routerOf(this).push(QStringLiteral("/details/network")); });
    connect(&m_backup, &Holder::changed, this, [this] { refresh(); });
    onLanguageChange(this, [this] {
        const AppLocalizations& l = localizationOf(this);
        m_open->setText(l.rescueOpenFolder());
        m_network->setText(l.rescueCheckNetwork());
        refresh();
    });
}

void RescuePackageCompleteCard::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    paintTintedBox(this, kSuccess, 0.08, 0.7, 12);
}

void RescuePackageCompleteCard::refresh()
{
    const std::optional<RescueBackupResult>& result = m_backup.state().result;
    setVisible(result.has_value());
    if (result) {
        m_title->setText(rescuePackageCompleteTitle(*result, localizationOf(this)));
        m_path->setText(result->path);
    }
}

// --- RescueBackupContent -------------------------------------------------------------

RescueBackupContent::RescueBackupContent(AppContainer& container, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(new RescueSafetyNotice(this));
    m_destination = new RescueDestinationCard(container, this);
    column->addWidget(m_destination);
    column->addWidget(new RescueInventoryCard(container, this));
    m_steps = new RescueStepsCard(container, this);
    column->addWidget(m_steps);
    m_run = new RescueRunCard(container, this);
    column->addWidget(m_run);
    m_complete = new RescuePackageCompleteCard(container, this);
    column->addWidget(m_complete);
}

} // namespace brenvik

#include "rescue/ui/rescue_restore_page.h"

#include "base/app_localizations.h"
#include "base/app_theme.h"
#include "system/ui/question_dialog.h"
#include "system/win32/drives.h"
#include "ui_kit/ui/busy_button.h"
#include "ui_kit/ui/card_grid.h"
#include "ui_kit/ui/icons.h"
#include "ui_kit/ui/labelled_progress_bar.h"
#include "ui_kit/ui/notice_card.h"
#include "ui_kit/ui/progress_spinner.h"
#include "ui_kit/ui/screen_text.h"
#include "ui_kit/ui/value_tile.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace brenvik {

namespace {

constexpr int kDialogBodyWidth = 460;

ScreenLabel* colouredLabel(const QString& text, const QColor& color)
{
    ScreenLabel* label = makeLabel(text, TextStyle::body);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    label->setProperty("shownColor", color);
    return label;
}

QFrame* card()
{
    auto* frame = new QFrame;
    setSurface(frame, Surface::card);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(10);
    return frame;
}

QWidget* titleRow(Icon icon, const QString& title)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* glyph = new IconView(icon, 22);
    glyph->setColor(ThemeColor::primary);
    layout->addWidget(glyph);
    layout->addWidget(makeLabel(title, TextStyle::strong), 1);
    return row;
}

QString countText(std::int64_t count, const QString& one, const QString& many)
{
    return count == 1 ? one : many.arg(count);
}

} // namespace

QString packageWarningText(const RescuePackageInfo& package, const AppLocalizations& l)
{
    if (package.manifestCorrupt) {
        return l.restoreManifestCorrupt();
    }
    QStringList parts;
    if (package.expectedWifi && package.wifiFilesReady < *package.expectedWifi) {
        parts << l.restoreNetworksOf().arg(package.wifiFilesReady).arg(*package.expectedWifi);
    }
    if (package.expectedDrivers && package.driverFilesReady < *package.expectedDrivers) {
        parts << l.restoreDriversOf().arg(package.driverFilesReady).arg(*package.expectedDrivers);
    }
    if (parts.isEmpty()) {
        return {};
    }
    return l.restoreIncompletePackage().arg(parts.join(QStringLiteral(" · ")));
}

RescueRestorePage::RescueRestorePage(
    RescueRestoreNotifier& notifier, std::function<bool(const QString&)> containsNvidia, FolderPicker picker, QWidget* parent)
    : QWidget(parent)
    , m_notifier(notifier)
    , m_containsNvidia(std::move(containsNvidia))
    , m_picker(std::move(picker))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    const AppLocalizations& l = localizationOf(this);
    layout->addWidget(new NoticeCard(health::info, Icon::info, QString(), l.restoreInstruction()));
    layout->addWidget(folderRow());
    m_parts = new QVBoxLayout;
    m_parts->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_parts);
    m_field->setText(m_notifier.state().packagePath);
    connect(&m_notifier, &Holder::changed, this, [this] { rebuild(); });
    rebuild();
}

void RescueRestorePage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        rebuild();
    }
}

QWidget* RescueRestorePage::folderRow()
{
    const AppLocalizations& l = localizationOf(this);
    QFrame* frame = card();
    frame->layout()->addWidget(makeLabel(l.restorePackageFolderLabel(), TextStyle::label));
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    m_field = new QLineEdit;
    m_field->setPlaceholderText(l.restorePackageFolderHint());
    // The label above stands in another row, so a screen reader would not
    // find it as the field's buddy.
    m_field->setAccessibleName(l.restorePackageFolderLabel());
    m_field->setLayoutDirection(Qt::LeftToRight);
    connect(m_field, &QLineEdit::returnPressed, this, [this] { m_notifier.choosePackage(m_field->text()); });
    layout->addWidget(m_field, 1);
    // The spinner and the readiness icon stand inside the field, after the
    // path, as the destination field of the backup shows its icon.
    auto* inside = new QHBoxLayout(m_field);
    inside->setContentsMargins(0, 0, 10, 0);
    inside->setSpacing(0);
    inside->addStretch(1);
    m_spinner = new ProgressSpinner(18, 3, m_field);
    inside->addWidget(m_spinner, 0, Qt::AlignVCenter);
    m_folderIcon = new IconView(Icon::folder, 18, m_field);
    inside->addWidget(m_folderIcon, 0, Qt::AlignVCenter);
    m_field->setTextMargins(0, 0, 30, 0);
    m_browse = new QPushButton(l.restoreBrowse());
    m_browse->setObjectName(QStringLiteral("browse"));
    m_browse->setCursor(Qt::PointingHandCursor);
    setButtonIcon(m_browse, Icon::folder, ThemeColor::primary);
    connect(m_browse, &QPushButton::clicked, this, [this] { browse(); });
    layout->addWidget(m_browse);
    frame->layout()->addWidget(row);
    return frame;
}

void RescueRestorePage::updateFolderRow()
{
    const RescueRestoreState& state = m_notifier.state();
    const bool idle = state.action == RestoreAction::none;
    m_field->setEnabled(idle);
    m_browse->setEnabled(idle);
    m_spinner->setVisible(state.busy);
    m_folderIcon->setVisible(!state.busy);
    const bool ready = state.package && (state.package->wifiFilesReady > 0 || state.package->driverFilesReady > 0);
    m_folderIcon->setIcon(ready ? Icon::checkCircle : Icon::folder);
    if (ready) {
        m_folderIcon->setColor(health::good);
    } else {
        m_folderIcon->setColor(ThemeColor::secondaryText);
    }
}

void RescueRestorePage::browse()
{
    const QString typed = m_field->text().trimmed();
    QString start;
    if (!typed.isEmpty()) {
        const QString parent = QFileInfo(QString(typed).replace(QLatin1Char('\\'), QLatin1Char('/'))).path();
        const std::optional<std::filesystem::path> local = win32::fileSystemPath(QDir::toNativeSeparators(parent).toStdU16String());
        const QString candidate = local ? QString::fromStdString(local->string()) : parent;
        if (QFileInfo(candidate).isDir()) {
            start = candidate;
        }
    }
    m_picker(this, localizationOf(this).restoreBrowseTitle(), start, [page = QPointer<RescueRestorePage>(this)](const QString& chosen) {
        if (!page || chosen.isEmpty()) {
            return;
        }
        const QString shown = QString(chosen).replace(QLatin1Char('/'), QLatin1Char('\\'));
        page->m_field->setText(shown);
        page->m_notifier.choosePackage(shown);
    });
}

void RescueRestorePage::systemFolderPicker(
    QWidget* parent, const QString& title, const QString& startFolder, std::function<void(const QString&)> chosen)
{
    auto* dialog = new QFileDialog(parent->window(), title, startFolder);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QFileDialog::fileSelected, parent, [chosen = std::move(chosen)](const QString& folder) {
        // Off Windows the picker shows the simulated machine's files: hand on their Windows path.
        const std::optional<std::u16string> windows = win32::windowsPathOf(std::filesystem::path(folder.toStdString()));
        chosen(windows ? QString::fromStdU16String(*windows) : folder);
    });
    dialog->open();
}

void RescueRestorePage::rebuild()
{
    updateFolderRow();
    if (m_shown != nullptr) {
        m_shown->hide();
        m_parts->removeWidget(m_shown);
        // The button that asked for the change may be inside.
        m_shown->deleteLater();
    }
    const AppLocalizations& l = localizationOf(this);
    const RescueRestoreState& state = m_notifier.state();
    m_shown = new QWidget;
    auto* layout = new QVBoxLayout(m_shown);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    if (state.error) {
        layout->addWidget(colouredLabel(*state.error, currentAppTheme().warningText()));
    }
    const bool hasFiles = state.package && (state.package->wifiFilesReady > 0 || state.package->driverFilesReady > 0);
    if (hasFiles) {
        layout->addWidget(packageCard(*state.package));
        layout->addWidget(actionCard(RestoreAction::wifi));
        layout->addWidget(actionCard(RestoreAction::drivers));
    }
    if (state.displayDriversRemaining > 0 || state.displayResult) {
        layout->addWidget(graphicsCard());
    }
    if (hasFiles && (state.wifiResult || state.driversResult || state.displayResult)) {
        layout->addWidget(makeLabel(l.restoreDeleteHint(), TextStyle::secondary));
    }
    m_parts->addWidget(m_shown);
}

QWidget* RescueRestorePage::packageCard(const RescuePackageInfo& package)
{
    const AppLocalizations& l = localizationOf(this);
    auto* part = new QWidget;
    part->setObjectName(QStringLiteral("RescuePackageCard"));
    auto* layout = new QVBoxLayout(part);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    const QString warning = packageWarningText(package, l);
    if (!warning.isEmpty()) {
        auto* box = new NoticeCard(health::critical, Icon::warning, QString(), QStringLiteral("⚠ ") + warning);
        box->setObjectName(QStringLiteral("packageWarning"));
        layout->addWidget(box);
    }
    const QString note = package.createdAt ? l.restoreSavedOn().arg(package.createdAt->toString(QStringLiteral("yyyy/MM/dd")))
                                           : QString();
    auto* tiles = new CardGrid({}, nullptr, 220);
    tiles->addTile(new ValueTile(l.restoreMachine(), package.machineName.isEmpty() ? l.restoreUnnamed() : package.machineName,
        Icon::laptop, note, std::nullopt, true));
    const auto countTile = [&](const QString& label, std::int64_t count, Icon icon) {
        return new ValueTile(label, QString::number(count), icon, QString(),
            count >= 1 ? std::optional<QColor>(health::good) : std::nullopt, true);
    };
    tiles->addTile(countTile(l.restoreNetworksReadyTile(), package.wifiFilesReady, Icon::wifi));
    tiles->addTile(countTile(l.restoreDriversReadyTile(), package.driverFilesReady, Icon::developerBoard));
    layout->addWidget(tiles);
    return part;
}

QWidget* RescueRestorePage::actionCard(RestoreAction action)
{
    const AppLocalizations& l = localizationOf(this);
    const RescueRestoreState& state = m_notifier.state();
    const bool wifi = action == RestoreAction::wifi;
    const bool running = state.action == action;
    QFrame* frame = card();
    frame->setObjectName(wifi ? QStringLiteral("wifiRestoreCard") : QStringLiteral("driverRestoreCard"));
    frame->layout()->addWidget(titleRow(wifi ? Icon::wifi : Icon::developerBoard, wifi ? l.restoreWifiTitle() : l.restoreDriversTitle()));

    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(12);
    const std::int64_t count = wifi ? state.package->wifiFilesReady : state.package->driverFilesReady;
    const QString label = wifi ? countText(count, l.restoreOneNetworkButton(), l.restoreNetworksButton())
                               : countText(count, l.restoreOnePackageButton(), l.restorePackagesButton());
    auto* button = new BusyButton(label, wifi ? Icon::wifi : Icon::download, [this, wifi] {
        if (wifi) {
            m_notifier.restoreWifi();
        } else {
            confirmDrivers();
        }
    });
    button->setObjectName(QStringLiteral("actionButton"));
    button->setProperty("buttonStyle", QStringLiteral("filled"));
    button->setBusy(running);
    button->setEnabled(!running && (wifi || state.isElevated));
    rowLayout->addWidget(button);

    ScreenLabel* status = nullptr;
    const std::optional<RestoreMessage>& result = wifi ? state.wifiResult : state.driversResult;
    if (!wifi && !state.isElevated) {
        status = colouredLabel(l.restoreNeedsAdmin(), currentAppTheme().warningText());
    } else if (result) {
        status = colouredLabel(result->text, result->ok ? health::good : health::critical);
    } else if (running) {
        status = colouredLabel(wifi ? l.restoreWifiRunning() : l.restoreDriversRunning(), health::info);
    }
    if (status != nullptr) {
        status->setObjectName(QStringLiteral("status"));
        rowLayout->addWidget(status, 1);
    } else {
        rowLayout->addStretch(1);
    }
    frame->layout()->addWidget(row);

    if (running) {
        std::optional<double> fraction;
        QString text;
        if (state.progress && state.progress->done != 0) {
            fraction = std::min(0.99, static_cast<double>(state.progress->done) / state.progress->total);
            text = l.restoreProgressOf().arg(state.progress->done).arg(state.progress->total);
        }
        auto* bar = new LabelledProgressBar(fraction, text);
        bar->setObjectName(QStringLiteral("progress"));
        frame->layout()->addWidget(bar);
    }
    return frame;
}

QWidget* RescueRestorePage::graphicsCard()
{
    const AppLocalizations& l = localizationOf(this);
    const RescueRestoreState& state = m_notifier.state();
    QFrame* frame = card();
    frame->setObjectName(QStringLiteral("GraphicsDriverCard"));
    frame->layout()->addWidget(titleRow(Icon::monitor, l.restoreGraphicsTitle()));
    if (state.displayResult) {
        ScreenLabel* result = colouredLabel(displayRestoreResultText(*state.displayResult, &l),
            displayRestoreSucceeded(*state.displayResult) ? health::good : health::critical);
        result->setObjectName(QStringLiteral("displayResult"));
        frame->layout()->addWidget(result);
    }
    if (state.displayDriversRemaining > 0) {
        frame->layout()->addWidget(makeLabel(l.restoreGraphicsRemaining().arg(state.displayDriversRemaining), TextStyle::body));
        auto* button = new BusyButton(l.restoreGraphicsButton(), Icon::restartAlt, [this] { confirmDisplay(); });
        button->setObjectName(QStringLiteral("displayButton"));
        button->setBusy(state.action == RestoreAction::display);
        button->setEnabled(state.action == RestoreAction::none && state.isElevated);
        auto* row = new QHBoxLayout;
        row->addWidget(button);
        row->addStretch(1);
        static_cast<QVBoxLayout*>(frame->layout())->addLayout(row);
    }
    return frame;
}

void RescueRestorePage::confirmDrivers()
{
    const AppLocalizations& l = localizationOf(this);
    const RescueRestoreState& state = m_notifier.state();
    if (!state.package) {
        return;
    }
    const QuestionDialog::Texts texts { l.restoreDriversConfirmTitle(),
        { l.restoreDriversConfirmBody().arg(state.package->driverFilesReady), l.restoreDriversConfirmUsb(),
            l.restoreDriversConfirmGraphics() },
        l.restoreCancel(), l.restoreInstall() };
    auto* dialog = new QuestionDialog(texts, std::nullopt, kDialogBodyWidth, window());
    dialog->setObjectName(QStringLiteral("driversConfirmation"));
    askQuestion(dialog, this, [this](std::optional<bool> answer) {
        if (answer.value_or(false)) {
            m_notifier.restoreDrivers();
        }
    });
}

void RescueRestorePage::confirmDisplay()
{
    const AppLocalizations& l = localizationOf(this);
    const RescueRestoreState& state = m_notifier.state();
    const bool nvidia = state.package && m_containsNvidia(state.package->path);
    QStringList lines { l.restoreGraphicsConfirmBody(), l.restoreGraphicsConfirmUsb() };
    if (nvidia) {
        lines << l.restoreGraphicsNvidiaWarning();
    }
    const QuestionDialog::Texts texts { l.restoreGraphicsConfirmTitle(), lines, l.restoreCancel(), l.restoreCloseAndInstall() };
    auto* dialog = new QuestionDialog(texts, nvidia ? std::optional<QColor>(health::warning) : std::nullopt, kDialogBodyWidth, window());
    dialog->setObjectName(QStringLiteral("displayConfirmation"));
    askQuestion(dialog, this, [this](std::optional<bool> answer) {
        if (answer.value_or(false)) {
            m_notifier.startDisplayRestore();
        }
    });
}

} // namespace brenvik

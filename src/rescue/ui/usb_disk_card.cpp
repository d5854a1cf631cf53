#include "rescue/ui/usb_disk_card.h"

#include "base/app_router.h"
#include "base/app_theme.h"
#include "base/formatters.h"
#include "rescue/capacity_test_notifier.h"
#include "rescue/ui/usb_dialogs.h"
#include "rescue/usb_repair_actions.h"
#include "scan/ui/detail_parts.h"
#include "ui_kit/ui/icons.h"
#include "ui_kit/ui/labelled_progress_bar.h"
#include "ui_kit/ui/notice_card.h"
#include "ui_kit/ui/screen_text.h"
#include "ui_kit/ui/status_chip.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace brenvik {

namespace {

const QString kCapacityRoute = QStringLiteral("/details/usb-repair/capacity-test");

struct NoticeLook {
    QColor color;
    Icon icon;
};

NoticeLook lookOf(UsbNoticeKind kind)
{
    switch (kind) {
    case UsbNoticeKind::success:
        return { health::good, Icon::checkCircle };
    case UsbNoticeKind::failure:
        return { health::critical, Icon::error };
    case UsbNoticeKind::stillRunning:
        return { health::warning, Icon::hourglassBottom };
    case UsbNoticeKind::info:
        break;
    }
    return { health::unknown, Icon::info };
}

// The failure lines need something after their prefix even when the script
// named no reason.
QString reasonOf(const std::optional<QString>& message, const AppLocalizations& l)
{
    return message.value_or(l.usbNoReasonGiven());
}

void makeRed(QPushButton* button)
{
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; } QPushButton:disabled { color: rgba(100, 116, 139, 0.6); }")
                              .arg(health::critical.name()));
}

// The header toggles the card open and closed.
class CardHeader : public QWidget {
public:
    CardHeader(std::function<void()> toggle, QWidget* parent)
        : QWidget(parent)
        , m_toggle(std::move(toggle))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            m_toggle();
        }
    }

private:
    std::function<void()> m_toggle;
};

} // namespace

UsbNoticeBanner::UsbNoticeBanner(UsbNoticeKind kind, const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_kind(kind)
{
    const NoticeLook look = lookOf(kind);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    auto* icon = new IconView(look.icon, 20, this);
    icon->setColor(look.color);
    row->addWidget(icon, 0, Qt::AlignTop);
    m_text = makeLabel(text, TextStyle::body, this);
    row->addWidget(m_text, 1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

QString UsbNoticeBanner::text() const
{
    return m_text->screenText();
}

void UsbNoticeBanner::paintEvent(QPaintEvent*)
{
    paintTintedBox(this, lookOf(m_kind).color, 0.10, 0.40, 8);
}

UsbDiskCard::UsbDiskCard(AppContainer& container, UsbDisk disk, bool elevated, QWidget* parent)
    : QFrame(parent)
    , m_container(container)
    , m_busy(container.read(usbBusyDrivesHolder))
    , m_actions(container.read(usbRepairActionsHolder))
    , m_disk(std::move(disk))
    , m_elevated(elevated)
    , m_fileSystem(kUsbExfat)
    , m_labelText(QStringLiteral("USB"))
{
    setSurface(this, Surface::outlined);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(12);

    auto* header = new CardHeader([this] { setExpanded(!isExpanded()); }, this);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(12);
    auto* drive = new IconView(Icon::usb, 28, header);
    drive->setColor(ThemeColor::primary);
    headerRow->addWidget(drive);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    m_title = makeLabel(QString(), TextStyle::heading, header);
    m_subtitle = makeLabel(QString(), TextStyle::secondary, header);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    headerRow->addLayout(titles, 1);
    m_chipSlot = new QWidget(header);
    auto* chipRow = new QHBoxLayout(m_chipSlot);
    chipRow->setContentsMargins(0, 0, 0, 0);
    headerRow->addWidget(m_chipSlot);
    m_expandIcon = new IconView(Icon::expandLess, 24, header);
    m_expandIcon->setColor(ThemeColor::secondaryText);
    headerRow->addWidget(m_expandIcon);
    column->addWidget(header);

    m_contentHost = new QVBoxLayout;
    m_contentHost->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_contentHost);

    m_wasBusy = m_busy.keys().contains(usbDiskIdentityKey(m_disk));
    connect(&m_busy, &Holder::changed, this, [this] { busyChanged(); });
    rebuild();
}

void UsbDiskCard::setDisk(UsbDisk disk, bool elevated)
{
    if (disk == m_disk && elevated == m_elevated) {
        return;
    }
    m_disk = std::move(disk);
    m_elevated = elevated;
    rebuild();
}

void UsbDiskCard::setMessage(const QString& text, UsbNoticeKind kind)
{
    m_message = text;
    m_messageKind = kind;
    rebuild();
}

void UsbDiskCard::clearMessage()
{
    m_message.reset();
    rebuild();
}

bool UsbDiskCard::isExpanded() const
{
    return m_content == nullptr || !m_content->isHidden();
}

void UsbDiskCard::setExpanded(bool expanded)
{
    if (m_content != nullptr) {
        m_content->setVisible(expanded);
    }
    m_expandIcon->setIcon(expanded ? Icon::expandLess : Icon::expandMore);
}

QString UsbDiskCard::title() const
{
    return m_title->screenText();
}

QString UsbDiskCard::subtitle() const
{
    return m_subtitle->screenText();
}

QString UsbDiskCard::volumeLine() const
{
    return m_volumeLine != nullptr ? m_volumeLine->screenText() : QString();
}

QString UsbDiskCard::freeLine() const
{
    return m_freeLine != nullptr ? m_freeLine->screenText() : QString();
}

QList<UsbNoticeBanner*> UsbDiskCard::notices() const
{
    return m_notices;
}

QList<QPushButton*> UsbDiskCard::buttons() const
{
    QList<QPushButton*> shown;
    for (QPushButton* button : { m_check, m_capacity, m_format, m_reinitialize }) {
        if (button != nullptr) {
            shown << button;
        }
    }
    return shown;
}

void UsbDiskCard::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        rebuild();
    }
}

void UsbDiskCard::busyChanged()
{
    const bool busyNow = m_busy.keys().contains(usbDiskIdentityKey(m_disk));
    const bool finished = m_wasBusy && !busyNow;
    m_wasBusy = busyNow;
    if (finished && m_message && m_messageKind == UsbNoticeKind::stillRunning) {
        setMessage(localizationOf(this).usbBackgroundFinished(), UsbNoticeKind::info);
        return;
    }
    rebuild();
}

std::optional<QString> UsbDiskCard::lockReason() const
{
    return usbDiskLockReason(m_disk, m_actions.appLetter(), localizationOf(this));
}

void UsbDiskCard::setHeader()
{
    const AppLocalizations& l = localizationOf(this);
    // title() falls back to an English "USB disk #"; the card says it in the screen's language.
    const bool unnamed = m_disk.friendlyName.isEmpty() && m_disk.serialNumber.isEmpty();
    m_title->setText(unnamed ? l.usbDiskNumbered().arg(m_disk.diskNumber) : m_disk.title());
    m_subtitle->setText(formatByteSize(m_disk.sizeBytes) + QStringLiteral(" — ")
        + (m_disk.partitionStyle.isEmpty() ? l.usbUninitialized() : m_disk.partitionStyle));
    delete m_chip;
    m_chip = m_disk.isRaw() ? new StatusChip(l.usbChipRaw(), health::critical, m_chipSlot)
                            : new StatusChip(l.usbChipHealthy(), health::good, m_chipSlot);
    m_chipSlot->layout()->addWidget(m_chip);
}

void UsbDiskCard::rebuild()
{
    setHeader();
    const bool expanded = isExpanded();
    if (m_content != nullptr) {
        m_content->hide();
        m_contentHost->removeWidget(m_content);
        // The button that asked for the change may be inside.
        m_content->deleteLater();
    }
    m_content = buildContent();
    m_contentHost->addWidget(m_content);
    setExpanded(expanded);
}

QWidget* UsbDiskCard::buildContent()
{
    const AppLocalizations& l = localizationOf(this);
    m_volumeLine = nullptr;
    m_freeLine = nullptr;
    m_notices.clear();
    m_check = m_capacity = m_format = m_reinitialize = nullptr;
    m_progress = nullptr;

    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    const std::optional<UsbVolume> volume = m_disk.primaryVolume();
    if (volume) {
        if (volume->isRaw()) {
            m_volumeLine = makeLabel(l.usbVolumeRaw(), TextStyle::body, content);
        } else {
            m_volumeLine = makeLabel(volume->driveLetter + QStringLiteral(": — ") + volume->fileSystem + QStringLiteral(" — ")
                    + (volume->label.isEmpty() ? l.usbNoLabel() : volume->label),
                TextStyle::body, content);
        }
        column->addWidget(m_volumeLine);
        if (!volume->isRaw()) {
            m_freeLine = makeLabel(l.usbFreeOf().arg(formatByteSize(volume->freeBytes), formatByteSize(volume->sizeBytes)),
                TextStyle::small, content);
            column->addWidget(m_freeLine);
        }
    }

    const std::optional<QString> lock = lockReason();
    const QString key = usbDiskIdentityKey(m_disk);
    const bool anyBusy = !m_busy.isEmpty();
    const bool thisBusy = m_busy.keys().contains(key);
    const auto addNotice = [&](UsbNoticeKind kind, const QString& text) {
        auto* notice = new UsbNoticeBanner(kind, text, content);
        m_notices << notice;
        column->addWidget(notice);
    };
    if (lock) {
        addNotice(UsbNoticeKind::info, *lock);
    }
    if (anyBusy && !thisBusy) {
        addNotice(UsbNoticeKind::info, l.usbOperationRunningElsewhere());
    }
    if (m_message) {
        addNotice(m_messageKind, *m_message);
    }

    const QPointer<UsbDiskCard> self(this);
    const auto addButton = [&](const QString& text, bool enabled, bool red, std::function<void()> run) {
        auto* button = new QPushButton(text);
        button->setCursor(Qt::PointingHandCursor);
        button->setEnabled(enabled);
        if (red) {
            makeRed(button);
        }
        connect(button, &QPushButton::clicked, this, std::move(run));
        return button;
    };
    QList<QWidget*> row;
    if (volume) {
        m_check = addButton(l.usbCheckAndRepair(), m_elevated && !anyBusy, false, [this] { checkAndRepair(); });
        m_capacity = addButton(l.capacityTitle(), !anyBusy, false, [this] { openCapacityTest(); });
        m_format = addButton(l.usbQuickFormat(), m_elevated && !anyBusy && !lock, true, [this] { quickFormat(); });
        row << m_check << m_capacity << m_format;
    }
    m_reinitialize = addButton(l.usbFullReinitialize(), m_elevated && !anyBusy && !lock, true, [this] { reinitialize(); });
    row << m_reinitialize;
    column->addWidget(makeWrapRow(row));

    if (thisBusy) {
        m_progress = new LabelledProgressBar(std::nullopt, QString(), content);
        column->addWidget(m_progress);
    }
    return content;
}

bool UsbDiskCard::refusedByGuard()
{
    return guardOneOperation(m_busy, [this](const QString& text, UsbNoticeKind kind) { setMessage(text, kind); }, localizationOf(this));
}

void UsbDiskCard::showOutcome(const UsbActionResult& result, const QString& done, const QString& failed)
{
    if (result.stillRunning) {
        setMessage(result.message.value_or(QString()), UsbNoticeKind::stillRunning);
    } else if (result.ok) {
        setMessage(done, UsbNoticeKind::success);
    } else {
        setMessage(failed.arg(reasonOf(result.message, localizationOf(this))), UsbNoticeKind::failure);
    }
}

QCoro::Task<std::optional<FormatChoice>> UsbDiskCard::askToErase(EraseQuestion question)
{
    const QPointer<UsbDiskCard> self(this);
    const FormatDialogOutcome options
        = co_await askFormatOptions(this, question.formatTitle, question.sizeBytes, m_fileSystem, m_labelText);
    if (!self) {
        co_return std::nullopt;
    }
    m_fileSystem = options.fileSystem;
    m_labelText = options.labelText;
    if (!options.choice) {
        co_return std::nullopt;
    }
    const bool confirmed = co_await askEraseConfirm(this, question.eraseTitle, question.eraseText, question.word);
    // The set may have changed while the questions were open.
    if (!confirmed || !self || refusedByGuard()) {
        co_return std::nullopt;
    }
    clearMessage();
    co_return options.choice;
}

QCoro::Task<void> UsbDiskCard::checkAndRepair()
{
    const std::optional<UsbVolume> volume = m_disk.primaryVolume();
    if (!volume) {
        co_return;
    }
    const UsbDisk disk = m_disk;
    const QString letter = volume->driveLetter;
    UsbRepairActions& actions = m_actions;
    const QPointer<UsbDiskCard> self(this);
    clearMessage();
    UsbScanResult scan;
    try {
        scan = co_await actions.check(disk, letter);
    } catch (...) {
        // The runner failed before any reply: the busy mark is gone and there is nothing to tell.
        co_return;
    }
    if (!self) {
        co_return;
    }
    const AppLocalizations& l = localizationOf(this);
    if (scan.stillRunning) {
        setMessage(scan.message.value_or(QString()), UsbNoticeKind::stillRunning);
        co_return;
    }
    if (!scan.ok) {
        setMessage(l.usbCheckFailed().arg(reasonOf(scan.message, l)), UsbNoticeKind::failure);
        co_return;
    }
    if (scan.noErrorsFound) {
        setMessage(l.usbNoErrors(), UsbNoticeKind::success);
        co_return;
    }
    const QString statusText = scanStatusText(scan.status, l);
    if (!scanNeedsRepair(scan.status)) {
        const bool fixed = scan.status == QLatin1String("ScanErrorsFoundAndFixedOnline") || scan.status == QLatin1String("ScanFoundAndFixedLeaks");
        setMessage(statusText, fixed ? UsbNoticeKind::success : UsbNoticeKind::info);
        co_return;
    }
    if (lockReason()) {
        setMessage(l.usbRepairUnavailable().arg(statusText), UsbNoticeKind::failure);
        co_return;
    }
    setMessage(statusText, UsbNoticeKind::failure);
    const bool confirmed = co_await askRepairConfirm(this);
    if (!confirmed || !self || refusedByGuard()) {
        co_return;
    }
    UsbActionResult repair;
    try {
        repair = co_await actions.repair(disk, letter);
    } catch (...) {
        co_return;
    }
    if (self) {
        showOutcome(repair, localizationOf(this).usbRepaired(), localizationOf(this).usbRepairFailed());
    }
}

QCoro::Task<void> UsbDiskCard::quickFormat()
{
    const std::optional<UsbVolume> volume = m_disk.primaryVolume();
    if (!volume) {
        co_return;
    }
    const UsbDisk disk = m_disk;
    const QString letter = volume->driveLetter;
    UsbRepairActions& actions = m_actions;
    const QPointer<UsbDiskCard> self(this);
    const AppLocalizations& l = localizationOf(this);
    // Every argument of a co_await is a named value: GCC 12 destroys
    // temporaries inside one twice.
    const EraseQuestion question { l.usbQuickFormatTitle().arg(letter), volume->sizeBytes, l.usbFormatEraseTitle().arg(letter),
        l.usbFormatEraseText().arg(letter), letter };
    const std::optional<FormatChoice> choice = co_await askToErase(question);
    if (!choice) {
        co_return;
    }
    UsbActionResult result;
    try {
        result = co_await actions.quickFormat(disk, letter, choice->fileSystem, choice->label);
    } catch (...) {
        co_return;
    }
    if (self) {
        showOutcome(result, localizationOf(this).usbFormatDone(), localizationOf(this).usbFormatFailed());
    }
}

QCoro::Task<void> UsbDiskCard::reinitialize()
{
    const UsbDisk disk = m_disk;
    const QString number = QString::number(disk.diskNumber);
    UsbRepairActions& actions = m_actions;
    const QPointer<UsbDiskCard> self(this);
    const AppLocalizations& l = localizationOf(this);
    const EraseQuestion question { l.usbReinitializeTitle().arg(number), disk.sizeBytes, l.usbReinitializeEraseTitle(),
        l.usbReinitializeEraseText(), QStringLiteral("DISK ") + number };
    const std::optional<FormatChoice> choice = co_await askToErase(question);
    if (!choice) {
        co_return;
    }
    UsbActionResult result;
    try {
        result = co_await actions.reinitialize(disk, choice->fileSystem, choice->label);
    } catch (...) {
        co_return;
    }
    if (!self) {
        co_return;
    }
    const AppLocalizations& now = localizationOf(this);
    const QString letter = result.driveLetter.value_or(QString());
    showOutcome(result, letter.isEmpty() ? now.usbReinitializeDone() : now.usbReinitializeDoneLetter().arg(letter), now.usbReinitializeFailed());
}

void UsbDiskCard::openCapacityTest()
{
    const std::optional<UsbVolume> volume = m_disk.primaryVolume();
    if (!volume) {
        return;
    }
    m_container.read(capacityTestTargetHolder)
        .set(CapacityTestTarget { volume->driveLetter, volume->freeBytes, m_disk.serialNumber, m_disk.sizeBytes, m_disk.friendlyName });
    routerOf(this).push(kCapacityRoute);
}

} // namespace brenvik

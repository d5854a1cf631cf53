#pragma once

#include "base/app_container.h"
#include "rescue/usb_drives.h"
#include "rescue/usb_volume_label.h"

#include <QCoro/QCoroTask>
#include <QFrame>

#include <cstdint>
#include <optional>

class QPushButton;
class QVBoxLayout;

namespace brenvik {

class IconView;
class LabelledProgressBar;
class ScreenLabel;
class StatusChip;
class UsbRepairActions;
struct UsbActionResult;

// A note on a disk card, tinted with its kind's colour and marked with its icon.
class UsbNoticeBanner : public QWidget {
    Q_OBJECT
public:
    UsbNoticeBanner(UsbNoticeKind kind, const QString& text, QWidget* parent = nullptr);

    UsbNoticeKind kind() const { return m_kind; }
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    UsbNoticeKind m_kind;
    ScreenLabel* m_text;
};

// One attached USB disk: what it is, why it is locked, what runs, and the
// actions on it. The page keeps one card per disk across rescans, so its
// message and its format choices stay while the disk stays.
class UsbDiskCard : public QFrame {
    Q_OBJECT
public:
    UsbDiskCard(AppContainer& container, UsbDisk disk, bool elevated, QWidget* parent = nullptr);

    const UsbDisk& disk() const { return m_disk; }
    // A newer reading of the same disk, and whether the program runs elevated now.
    void setDisk(UsbDisk disk, bool elevated);

    std::optional<QString> message() const { return m_message; }
    UsbNoticeKind messageKind() const { return m_messageKind; }
    void setMessage(const QString& text, UsbNoticeKind kind);
    void clearMessage();
    // The format dialog's values, kept between dialogs of this card.
    QString chosenFileSystem() const { return m_fileSystem; }
    QString labelText() const { return m_labelText; }

    bool isExpanded() const;
    void setExpanded(bool expanded);

    // The parts shown now; null where the card shows none.
    QString title() const;
    QString subtitle() const;
    StatusChip* chip() const { return m_chip; }
    QString volumeLine() const;
    QString freeLine() const;
    QList<UsbNoticeBanner*> notices() const;
    QPushButton* checkButton() const { return m_check; }
    QPushButton* capacityButton() const { return m_capacity; }
    QPushButton* formatButton() const { return m_format; }
    QPushButton* reinitializeButton() const { return m_reinitialize; }
    // Every action button shown, in order.
    QList<QPushButton*> buttons() const;
    LabelledProgressBar* progressBar() const { return m_progress; }

    // The flows behind the buttons; each ends quietly once the card is gone.
    QCoro::Task<void> checkAndRepair();
    QCoro::Task<void> quickFormat();
    QCoro::Task<void> reinitialize();
    void openCapacityTest();

protected:
    void changeEvent(QEvent* event) override;

private:
    // What a destructive flow asks before it erases.
    struct EraseQuestion {
        QString formatTitle;
        std::int64_t sizeBytes = 0;
        QString eraseTitle;
        QString eraseText;
        QString word;
    };

    // The format options, then the erase question, then the guard; the
    // choice to erase with, or none when any of them stopped it or the card
    // went away. The card's message is cleared when it goes on.
    QCoro::Task<std::optional<FormatChoice>> askToErase(EraseQuestion question);
    // Tells the card when an operation runs on any disk; true then.
    bool refusedByGuard();
    // The message after a repair, format or reinitialisation: `failed` takes the reason as %1.
    void showOutcome(const UsbActionResult& result, const QString& done, const QString& failed);
    void rebuild();
    void busyChanged();
    void setHeader();
    QWidget* buildContent();
    std::optional<QString> lockReason() const;

    AppContainer& m_container;
    UsbBusyDrivesNotifier& m_busy;
    UsbRepairActions& m_actions;
    UsbDisk m_disk;
    bool m_elevated;
    bool m_wasBusy = false;

    std::optional<QString> m_message;
    UsbNoticeKind m_messageKind = UsbNoticeKind::success;
    QString m_fileSystem;
    QString m_labelText;

    ScreenLabel* m_title;
    ScreenLabel* m_subtitle;
    StatusChip* m_chip = nullptr;
    QWidget* m_chipSlot;
    IconView* m_expandIcon;
    QVBoxLayout* m_contentHost;
    QWidget* m_content = nullptr;
    ScreenLabel* m_volumeLine = nullptr;
    ScreenLabel* m_freeLine = nullptr;
    QList<UsbNoticeBanner*> m_notices;
    QPushButton* m_check = nullptr;
    QPushButton* m_capacity = nullptr;
    QPushButton* m_format = nullptr;
    QPushButton* m_reinitialize = nullptr;
    LabelledProgressBar* m_progress = nullptr;
};

} // namespace brenvik

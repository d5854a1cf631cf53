#include "base/app_router.h"
#include "data/database_error.h"
#include "history/replaced_parts_check.h"
#include "history/ui/comparison_page.h"
#include "history/ui/gallery_history.h"
#include "history/ui/history_page.h"
#include "history/ui/history_page_frame.h"
#include "history/ui/parts_audit_card.h"
#include "history/ui/replacement_check_card.h"
#include "history/ui/report_language_dialog.h"
#include "scan/quick_scan_notifier.h"
#include "system/probe_errors.h"
#include "ui_kit/ui/busy_button.h"
#include "ui_kit/ui/gallery_scene.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace brenvik {

namespace {

using namespace Qt::Literals::StringLiterals;

QWidget* cardColumn(const std::vector<ReplacementCheck>& checks)
{
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    for (const ReplacementCheck& check : checks) {
        layout->addWidget(new ReplacementCheckCard(check));
    }
    return column;
}

// One check in each status and each kind of indicator, with a name long
// enough to wrap.
std::vector<ReplacementCheck> everyState()
{
    InventoryPart first;
    first.kind = PartKind::memory;
    first.slot = QStringLiteral("DIMM A");
    first.vendor = QStringLiteral("80AD000080AD");
    first.model = QStringLiteral("HMA81GS6CJR8N-VK");
    first.serial = QStringLiteral("2A3B4C5D");
    first.bytes = std::int64_t { 8 } << 30;
    InventoryPart second = first;
    second.slot = QStringLiteral("DIMM B");
    second.vendor = QStringLiteral("Kingston");
    second.model = QStringLiteral("KF432S20IB/8");
    second.serial = QStringLiteral("6E7F8091");
    return {
        { PartKind::board, std::nullopt, { BlankSerialIndicator { QStringLiteral("HP") } } },
        { PartKind::memory, std::nullopt, { MixedMemoryIndicator { { first, second } } } },
        { PartKind::disk, std::nullopt,
            { DiskAgeIndicator { QStringLiteral("KBG40ZNS256G NVMe KIOXIA 256GB"), 31, 640 },
                DiskAgeIndicator { QString(), 12, 640 } } },
        { PartKind::panel, std::nullopt, { PanelDateIndicator { 2021, { 2013, 2014 }, true } } },
        { PartKind::panel, std::nullopt, { PanelDateIndicator { 2015, { 2020, 2021 }, false } } },
        { PartKind::disk, UnjudgedReason::cyclesUnreported, {} },
        { PartKind::cpu, std::nullopt, {} },
    };
}

// The parts audit card in each of its states, against the window's scan.
QWidget* auditCardStates(const DeviceSnapshot& snapshot)
{
    const HardwareInventory now = buildHardwareInventory(snapshot);
    HardwareInventory before = now;
    if (!before.memory.empty()) {
        before.memory.back().serial = u"0F1E2D3C"_s;
    }
    before.battery.reset();
    HardwareInventory unidentified = now;
    if (unidentified.board) {
        unidentified.board->serial.clear();
    }
    const QDateTime visit = snapshot.takenAt.addDays(-40);
    const auto found = [&](PartsAuditBaseline baseline) { return BaselineState::data(std::move(baseline)); };
    const BaselineState states[] = {
        BaselineState::loading(),
        BaselineState::error(std::make_exception_ptr(DatabaseException("database is locked"))),
        BaselineState::data(std::nullopt),
        found({ true, std::nullopt, std::nullopt }),
        found({ false, visit, std::nullopt }),
        found({ false, visit, before }),
        found({ false, visit, unidentified }),
    };
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    for (const BaselineState& state : states) {
        layout->addWidget(new PartsAuditCard(state, now));
    }
    return column;
}

// Lets the page that was opened read what it shows.
void settleUntilRead(GalleryFrame& frame)
{
    QElapsedTimer timer;
    timer.start();
    const auto reading = [&frame] {
        const QList<HistoryPageFrame*> pages = frame.window().findChildren<HistoryPageFrame*>();
        return std::any_of(pages.begin(), pages.end(), [](const HistoryPageFrame* page) {
            return page->isVisible() && page->body() == HistoryPageFrame::Body::loading;
        });
    };
    do {
        frame.settle();
    } while (reading() && timer.elapsed() < 10000);
    frame.settle();
}

QString devicePath(const QString& deviceId)
{
    return u"/history/"_s + QString::fromUtf8(QUrl::toPercentEncoding(deviceId));
}

void openAndSave(GalleryFrame& frame, const QString& location, const QString& name)
{
    frame.router().push(location);
    settleUntilRead(frame);
    frame.saveWindow(name);
}

ComparisonPage* comparisonOf(GalleryFrame& frame, const QString& deviceId)
{
    frame.router().push(devicePath(deviceId) + u"/compare"_s);
    settleUntilRead(frame);
    for (ComparisonPage* page : frame.window().findChildren<ComparisonPage*>()) {
        if (page->isVisible()) {
            return page;
        }
    }
    return nullptr;
}

const DeviceSnapshot* heldScan(GalleryFrame& frame)
{
    const auto& scan = frame.container().read(quickScanHolder).state();
    const auto* snapshot = scan.valueOrNull();
    return snapshot != nullptr && snapshot->has_value() ? &**snapshot : nullptr;
}

// A scene on the window's recorded history.
void addHistoryScene(GalleryRegistry& registry, const QString& name, bool perMachine,
    std::function<void(GalleryFrame&, const GalleryHistory&)> render)
{
    auto scene = [name, render](GalleryFrame& frame) { render(frame, seedGalleryHistory(frame)); };
    if (perMachine) {
        registry.addPerMachine(name, scene);
    } else {
        registry.add(name, scene);
    }
}

} // namespace

void registerHistoryGallery(GalleryRegistry& registry)
{
    registry.addPerMachine(QStringLiteral("replacement-checks"), [](GalleryFrame& frame) {
        if (const DeviceSnapshot* snapshot = heldScan(frame)) {
            frame.savePart(cardColumn(replacedPartsSignals(*snapshot)), QStringLiteral("replacement-checks"));
        }
    });
    registry.add(QStringLiteral("replacement-check-states"),
        [](GalleryFrame& frame) { frame.savePart(cardColumn(everyState()), QStringLiteral("replacement-check-states")); });

    // Every machine with its recorded visits.
    addHistoryScene(registry, u"history-list"_s, true, [](GalleryFrame& frame, const GalleryHistory&) {
        frame.router().go(u"/history"_s);
        settleUntilRead(frame);
        frame.saveWindow(u"history-list"_s);
    });
    addHistoryScene(registry, u"history-device"_s, true, [](GalleryFrame& frame, const GalleryHistory& history) {
        openAndSave(frame, devicePath(history.scannedDevice), u"history-device"_s);
    });
    addHistoryScene(registry, u"history-compare"_s, true, [](GalleryFrame& frame, const GalleryHistory& history) {
        openAndSave(frame, devicePath(history.scannedDevice) + u"/compare"_s, u"history-compare"_s);
    });
    addHistoryScene(registry, u"history-parts"_s, true, [](GalleryFrame& frame, const GalleryHistory&) {
        openAndSave(frame, u"/details/parts"_s, u"history-parts"_s);
    });
    addHistoryScene(registry, u"history-dashboard-banner"_s, true, [](GalleryFrame& frame, const GalleryHistory&) {
        frame.router().go(u"/"_s);
        frame.settle();
        frame.saveWindow(u"history-dashboard-banner"_s);
    });

    // The states no machine profile shows by itself.
    addHistoryScene(registry, u"history-search"_s, false, [](GalleryFrame& frame, const GalleryHistory&) {
        frame.router().go(u"/history"_s);
        settleUntilRead(frame);
        auto* page = frame.window().findChild<HistoryPage*>();
        if (page == nullptr) {
            return;
        }
        // Case matters: the lower-case maker finds nothing, the capitalised one finds it.
        page->searchField()->setText(u"dell"_s);
        frame.settle();
        frame.saveWindow(u"history-search-none"_s);
        page->searchField()->setText(u"Dell"_s);
        frame.settle();
        frame.saveWindow(u"history-search-found"_s);
    });
    addHistoryScene(registry, u"history-device-states"_s, false, [](GalleryFrame& frame, const GalleryHistory& history) {
        openAndSave(frame, devicePath(history.unreadableDevice), u"history-device-unreadable"_s);
        openAndSave(frame, devicePath(history.deviceWithoutSessions), u"history-device-empty"_s);
        openAndSave(frame, devicePath(history.longNamedDevice), u"history-device-long"_s);
    });
    addHistoryScene(registry, u"history-compare-states"_s, false, [](GalleryFrame& frame, const GalleryHistory& history) {
        openAndSave(frame, devicePath(history.unreadableDevice) + u"/compare"_s, u"history-compare-unreadable"_s);
        openAndSave(frame, devicePath(history.deviceWithoutSessions) + u"/compare"_s, u"history-compare-empty"_s);
        // The newest scan against the earlier visit, chosen in the "Before" picker.
        if (ComparisonPage* page = comparisonOf(frame, history.scannedDevice); page != nullptr && page->beforePicker()) {
            emit page->beforePicker()->activated(1);
            frame.settle();
            frame.saveWindow(u"history-compare-picked"_s);
        }
    });
    addHistoryScene(registry, u"history-certificate"_s, false, [](GalleryFrame& frame, const GalleryHistory& history) {
        ComparisonPage* page = comparisonOf(frame, history.scannedDevice);
        if (page == nullptr || page->printButton() == nullptr) {
            return;
        }
        page->printButton()->click();
        frame.settle();
        if (auto* dialog = frame.window().findChild<ReportLanguageDialog*>()) {
            frame.saveWidget(*dialog, u"history-certificate-language"_s);
            dialog->reject();
            frame.settle();
        }
        page->setCertificatePrinter([](QWidget*, BusyFlag busy, CertificateRequest) -> QCoro::Task<void> {
            busy(true);
            co_return;
        });
        page->printButton()->click();
        frame.settle();
        frame.saveWindow(u"history-certificate-busy"_s);
        frame.router().pop();
        page = comparisonOf(frame, history.scannedDevice);
        if (page == nullptr || page->printButton() == nullptr) {
            return;
        }
        page->setCertificatePrinter([](QWidget*, BusyFlag, CertificateRequest) -> QCoro::Task<void> {
            throw FileSystemError("the PDF could not be saved: permission denied");
            co_return;
        });
        page->printButton()->click();
        frame.settle();
        frame.saveWindow(u"history-certificate-failed"_s);
    });
    registry.add(u"history-audit-states"_s, [](GalleryFrame& frame) {
        if (const DeviceSnapshot* snapshot = heldScan(frame)) {
            frame.savePart(auditCardStates(*snapshot), u"history-audit-states"_s);
        }
    });
}

} // namespace brenvik

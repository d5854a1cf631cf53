#include "app/startup.h"

#include "base/app_localizations.h"
#include "base/app_router.h"
#include "base/install_location.h"
#include "base/settings_access.h"
#include "data/app_database.h"
#include "data/settings_store.h"
#include "app/app_pages.h"
#include "app/root_app.h"
#include "history/ui/inspection_report_printing.h"
#include "history/ui/parts_changed_banner.h"
#include "rescue/display_handoff.h"
#include "scan/quick_scan_notifier.h"
#include "scan/ui/quick_scan_page.h"
#include "system/windows_languages.h"
#include "ui_kit/ui/app_fonts.h"

#include <QApplication>
#include <QScreen>

#include <QCoro/QCoroTask>

namespace brenvik {

QCoro::Task<std::optional<QString>> readSavedLocale(QString folder)
{
    AppDatabase database(openAppDatabase(folder));
    std::optional<QString> saved;
    try {
        saved = co_await readSetting(database, kAppLocaleKey);
    } catch (...) {
        saved = std::nullopt;
    }
    try {
        co_await database.close();
    } catch (...) {
        // Closing a connection that never opened has nothing to report.
    }
    co_return saved;
}

void describeApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Brenvik"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BRENVIK_VERSION "+" BRENVIK_BUILD_NUMBER));
}

StartupOptions defaultStartupOptions()
{
    StartupOptions options;
    options.localeSources.installLocation = [] { return readInstallLocation(); };
    options.localeSources.savedLocale = [] { return readSavedLocale(); };
    options.localeSources.installLanguage = [] { return readInstallLanguage(); };
    options.localeSources.preferredUiLanguages = [] { return readPreferredUiLanguages(); };
    return options;
}

void attachSettingsTable(AppContainer& container)
{
    container.overrideWith(settingsAccessHolder, [](AppContainer& c) {
        AppDatabase& database = c.read(appDatabaseHolder);
        return std::make_unique<ValueHolder<SettingsAccess>>(SettingsAccess {
            [&database](QString key) { return readSetting(database, std::move(key)); },
            [&database](QString key, QString value) { return upsertSetting(database, std::move(key), std::move(value)); },
        });
    });
}

std::unique_ptr<AppContainer> makeAppContainer(const QString& startLocale)
{
    auto container = std::make_unique<AppContainer>();
    attachSettingsTable(*container);
    container->overrideWith(startLocaleHolder,
                            [startLocale](AppContainer&) { return std::make_unique<ValueHolder<QString>>(startLocale); });
    container->overrideWith(reportPrinterHolder, [](AppContainer&) {
        return std::make_unique<ValueHolder<ReportPrinter>>(
            [](QWidget* context, DeviceSnapshot snapshot) { return printInspectionReport(context, std::move(snapshot)); });
    });
    container->overrideWith(partsBannerHolder, [](AppContainer&) {
        return std::make_unique<ValueHolder<PartsBannerFactory>>(
            [](AppContainer& c, const DeviceSnapshot& snapshot) { return new PartsChangedBanner(c, snapshot); });
    });
    return container;
}

const PageRegistry& appPages()
{
    static const PageRegistry registry = [] {
        PageRegistry pages;
        registerSubsystemPages(pages);
        return pages;
    }();
    return registry;
}

void openRescueKitAfterFirstFrame(RootApp& root)
{
    QObject::connect(&root, &RootApp::firstFrameShown, &root,
                     [&root] { root.router().push(QStringLiteral("/details/rescue-kit")); });
}

void configureMainWindow(QWidget& window)
{
    window.setWindowTitle(currentAppLocalizations().windowTitle());
    window.setMinimumSize(1100, 700);
    window.resize(1280, 820);
    if (const QScreen* screen = window.screen()) {
        const QRect available = screen->availableGeometry();
        window.move(available.center() - QPoint(window.width() / 2, window.height() / 2));
    }
    window.show();
    window.raise();
    window.activateWindow();
    window.setFocus();
}

int runBrenvik(int argc, char** argv, StartupOptions options)
{
    QApplication application(argc, argv);
    describeApplication();
    loadAppFonts();

    const QString startLocale = QCoro::waitFor(resolveStartLocale(options.localeSources));
    applyLocale(startLocale);

    const std::optional<DisplayDriverRestoreResult> handoff = readRescueHandoff();
    std::unique_ptr<AppContainer> container = makeAppContainer(startLocale);
    if (handoff) {
        container->overrideWith(rescueHandoffResultHolder, [handoff](AppContainer&) {
            return std::make_unique<ValueHolder<std::optional<DisplayDriverRestoreResult>>>(handoff);
        });
    }

    auto root = std::make_unique<RootApp>(*container, appRouter(), appPages());
    if (handoff) {
        openRescueKitAfterFirstFrame(*root);
    }
    if (options.afterFirstFrame) {
        QObject::connect(root.get(), &RootApp::firstFrameShown, root.get(), [&root, &options] { options.afterFirstFrame(*root); });
    }
    configureMainWindow(*root);
    const int code = QApplication::exec();
    root.reset();
    if (container->exists(quickScanHolder)) {
        QCoro::waitFor(container->read(quickScanHolder).finishSaving(std::chrono::seconds(10)));
    }
    container.reset();
    return code;
}

} // namespace brenvik

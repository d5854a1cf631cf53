// Renders every route of the program offscreen, in Arabic and English and in
// the light and the dark theme, to PNG files in the folder given as the first
// argument, so every screen can be looked at without clicking through it.
// Besides the routes it renders a page taller than the window once more at its
// whole height, the shell with the collapsed rail (1199 px wide) and the help
// sheet of every topic, and the screen parts that no route shows in every
// state they can take: the sensor-driver card and the system tools card with
// their dialogs. The dashboard and the device pages are rendered once
// more for every machine profile of the simulated host, after a real scan of it.

#include "base/app_localizations.h"
#include "base/app_router.h"
#include "base/route_table.h"
#include "base/theme_mode.h"
#include "app/root_app.h"
#include "app/startup.h"
#include "scan/quick_scan_notifier.h"
#include "system/sensor_driver.h"
#include "system/ui/question_dialog.h"
#include "system/ui/sensor_driver_card.h"
#include "system/ui/system_tools_card.h"
#include "ui_kit/help_topic.h"
#include "ui_kit/ui/app_fonts.h"
#include "ui_kit/ui/help_sheet.h"
#include "ui_kit/ui/page_column.h"
#include "ui_kit/ui/screen_text.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTextStream>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace brenvik;

namespace {

// Lets pages finish what they start right after being shown.
void settle()
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 80) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

QString fileNameOf(const RouteDef& route)
{
    if (!route.name.isEmpty()) {
        return route.name;
    }
    QString slug = route.pattern.mid(1);
    return slug.replace(QLatin1Char('/'), QLatin1Char('-')).remove(QLatin1Char(':'));
}

QString locationOf(const RouteDef& route)
{
    return QString(route.pattern).replace(QStringLiteral(":deviceId"), QStringLiteral("sample-device"));
}

// How much of the page's scrolling column lies below the window.
int hiddenHeightOf(const QWidget* page)
{
    int hidden = 0;
    for (const PageColumn* column : page->findChildren<PageColumn*>()) {
        if (column->isVisible()) {
            hidden = std::max(hidden, column->widget()->sizeHint().height() - column->viewport()->height());
        }
    }
    return hidden;
}

bool save(const QPixmap& picture, const QDir& folder, const QString& name)
{
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    if (!picture.save(path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Saves the window as `name`, and a page taller than the window once more whole.
bool saveShown(RootApp& root, const QDir& folder, const QString& name, const QString& suffix, int& written)
{
    bool ok = save(root.grab(), folder, name + suffix);
    ++written;
    if (const int below = hiddenHeightOf(root.currentPage()); below > 0) {
        root.resize(1280, 820 + below);
        settle();
        ok &= save(root.grab(), folder, name + QStringLiteral("-whole") + suffix);
        ++written;
        root.resize(1280, 820);
        settle();
    }
    return ok;
}

// Lets the scan the dashboard started on the simulated machine finish.
void awaitScan(AppContainer& container)
{
    const QuickScanNotifier& scan = container.read(quickScanHolder);
    QElapsedTimer timer;
    timer.start();
    while (scan.state().isLoading() && timer.elapsed() < 60000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    settle();
}

QString suffixOf(const QString& language, ThemeMode mode)
{
    return QLatin1Char('_') + language + (mode == ThemeMode::dark ? QStringLiteral("_dark") : QStringLiteral("_light"));
}

// The program's window in one language and theme, on a state container of its
// own, once the scan the dashboard starts has finished.
struct Window {
    std::unique_ptr<AppContainer> container;
    AppRouter router;
    std::unique_ptr<RootApp> root;
};

std::unique_ptr<Window> openWindow(const QString& language, ThemeMode mode)
{
    applyLocale(language);
    auto window = std::make_unique<Window>();
    window->container = makeAppContainer(language);
    ThemeModeNotifier& theme = window->container->read(themeModeHolder);
    settle();
    if (theme.mode() != mode) {
        theme.toggle();
    }
    window->root = std::make_unique<RootApp>(*window->container, window->router, appPages());
    window->root->resize(1280, 820);
    // Away from the pointer's resting place, so nothing shows as hovered.
    window->root->move(200, 200);
    window->root->show();
    settle();
    awaitScan(*window->container);
    return window;
}

const QStringList kScanRoutes = {
    QStringLiteral("/details/system"), QStringLiteral("/details/cpu"),     QStringLiteral("/details/memory"),
    QStringLiteral("/details/storage"), QStringLiteral("/details/battery"), QStringLiteral("/details/display"),
};

// A screen part alone on a piece of page, as wide as a page column.
bool savePart(QWidget* part, const QDir& folder, const QString& name)
{
    QFrame host;
    setSurface(&host, Surface::page);
    host.setFixedWidth(680);
    auto* column = new QVBoxLayout(&host);
    column->setContentsMargins(24, 24, 24, 24);
    column->addWidget(part);
    host.move(200, 200);
    host.show();
    settle();
    // Wrapped text needs the height for this width, not the widest line's.
    QLayout* layout = host.layout();
    host.setFixedHeight(layout->hasHeightForWidth() ? layout->totalHeightForWidth(host.width()) : host.sizeHint().height());
    settle();
    return save(host.grab(), folder, name);
}

bool saveDialog(QDialog* dialog, const QDir& folder, const QString& name)
{
    dialog->show();
    settle();
    const bool saved = save(dialog->grab(), folder, name);
    delete dialog;
    return saved;
}

// The sensor-driver card in its faces: the driver this program installed
// (failing to read), another program's driver without administrator rights,
// and the offer to install it, idle without rights and busy with them.
int saveSystemParts(AppContainer& container, QWidget& window, const QDir& folder, const QString& suffix, bool& ok)
{
    SensorDriverState ours;
    ours.cpuSupported = true;
    ours.setupPresent = true;
    ours.elevated = true;
    ours.status = PawnIoStatus { true, true };
    ours.siliconStatus = SiliconTempStatus::driverMissing;
    SensorDriverState theirs = ours;
    theirs.elevated = false;
    theirs.status = PawnIoStatus { true, false };
    theirs.siliconStatus = SiliconTempStatus::accessDenied;
    SensorDriverState offer = ours;
    offer.elevated = false;
    offer.status = PawnIoStatus { false, false };
    SensorDriverState installing = offer;
    installing.elevated = true;
    installing.busy = CpuTempDriverBusy::installing;
    const std::pair<const char*, SensorDriverState> faces[] = {
        { "sensor-card-installed-by-brenvik", ours },
        { "sensor-card-not-reading", theirs },
        { "sensor-card-offer-install", offer },
        { "sensor-card-installing", installing },
    };
    int written = 0;
    for (const auto& [name, state] : faces) {
        SensorDriverNotifier notifier(cpuTempNativeOf(container), container.read(dellFanNativeHolder),
                                      container.read(pawnIoActionsHolder), state);
        ok &= savePart(new SensorDriverCard(notifier, true, {}), folder, QLatin1String(name) + suffix);
        ++written;
    }

    SystemQueryService& service = container.read(systemQueryServiceHolder);
    for (const QString& firmware : {QStringLiteral("UEFI"), QStringLiteral("BIOS")}) {
        ok &= savePart(new SystemToolsCard(service, firmware), folder,
                       QStringLiteral("system-tools-card-") + firmware.toLower() + suffix);
        ++written;
    }
    ok &= saveDialog(firmwareConfirmDialog(&window), folder, QStringLiteral("firmware-confirm-dialog") + suffix);
    ok &= saveDialog(legacyFirmwareDialog(QStringLiteral("BIOS"), &window), folder,
                     QStringLiteral("firmware-legacy-dialog") + suffix);
    return written + 2;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: brenvik-gallery OUTPUT_FOLDER\n");
        return 2;
    }
    QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    // The gallery never touches the technician's own database or files.
    QStandardPaths::setTestModeEnabled(true);
    describeApplication();
    loadAppFonts();

    int written = 0;
    bool ok = true;
    for (const QString& language : {QStringLiteral("ar"), QStringLiteral("en")}) {
        for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
            const QString suffix = suffixOf(language, mode);
            const std::unique_ptr<Window> window = openWindow(language, mode);
            AppRouter& router = window->router;
            RootApp& root = *window->root;

            for (const RouteDef& route : appRoutes()) {
                router.go(QStringLiteral("/"));
                if (route.isBranch()) {
                    router.go(locationOf(route));
                } else {
                    router.push(locationOf(route));
                }
                settle();
                ok &= saveShown(root, folder, fileNameOf(route), suffix, written);
            }

            router.go(QStringLiteral("/"));
            root.resize(1199, 820);
            settle();
            ok &= save(root.grab(), folder, QStringLiteral("shell-collapsed") + suffix);
            ++written;
            root.resize(1280, 820);
            settle();

            for (std::size_t i = 0; i < kHelpTopicNames.size(); ++i) {
                HelpDialog sheet(static_cast<HelpTopic>(i), &root);
                sheet.show();
                settle();
                ok &= save(sheet.grab(), folder, QStringLiteral("help-") + QLatin1String(kHelpTopicNames[i]) + suffix);
                ++written;
            }
            written += saveSystemParts(*window->container, root, folder, suffix, ok);
        }
    }
    const QByteArray defaultMachine = qgetenv("BRENVIK_SIM_MACHINE");
    const QStringList machines = QDir(QStringLiteral(BRENVIK_SIM_MACHINES_DIR)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& machine : machines) {
        qputenv("BRENVIK_SIM_MACHINE", machine.toUtf8());
        for (const QString& language : {QStringLiteral("ar"), QStringLiteral("en")}) {
            for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
                const QString suffix = suffixOf(language, mode);
                const std::unique_ptr<Window> window = openWindow(language, mode);
                ok &= saveShown(*window->root, folder, QStringLiteral("dashboard-") + machine, suffix, written);
                for (const QString& location : kScanRoutes) {
                    window->router.go(QStringLiteral("/"));
                    window->router.push(location);
                    settle();
                    const QString name = QString(location).mid(1).replace(QLatin1Char('/'), QLatin1Char('-')) + QLatin1Char('-') + machine;
                    ok &= saveShown(*window->root, folder, name, suffix, written);
                }
            }
        }
    }
    if (defaultMachine.isNull()) {
        qunsetenv("BRENVIK_SIM_MACHINE");
    } else {
        qputenv("BRENVIK_SIM_MACHINE", defaultMachine);
    }

    QTextStream(stdout) << written << " pictures in " << folder.absolutePath() << Qt::endl;
    return ok ? 0 : 1;
}

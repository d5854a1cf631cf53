// Renders the program's screens offscreen to PNG files, in Arabic and English
// and in the light and the dark theme, so every screen can be looked at
// without clicking through it: every route (a page taller than the window once
// more at its whole height), then the scenes each folder registers (states and
// screen parts no route shows by itself), some of them once more for every
// machine profile of the simulated host after a real scan of it.
//
//   brenvik-gallery OUTPUT_FOLDER [--scenes PATTERN[,PATTERN...]] [--machines NAME[,NAME...]]
//
// A pattern is a wildcard matched against whole scene names: a route's scene is
// named like its picture ("settings", "details-battery"), a registered scene by
// its folder ("sensor-card", "help-dashboard", "dashboard").

#include "app/app_gallery.h"
#include "app/root_app.h"
#include "app/startup.h"
#include "base/app_localizations.h"
#include "base/app_router.h"
#include "base/route_table.h"
#include "base/theme_mode.h"
#include "data/app_database.h"
#include "scan/quick_scan_notifier.h"
#include "ui_kit/ui/app_fonts.h"
#include "ui_kit/ui/page_column.h"
#include "ui_kit/ui/screen_text.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTextStream>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace brenvik;

namespace {

void settleEvents()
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
            // Measured as the scroll area does: the column's height at the viewport's width.
            const int height = column->widget()->heightForWidth(column->viewport()->width());
            hidden = std::max(hidden, height - column->viewport()->height());
        }
    }
    return hidden;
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
    settleEvents();
}

// The program's window in one language and theme, on a state container of its
// own, once the scan the dashboard starts has finished; pictures are saved into
// `folder` with `suffix` after their names.
class Window final : public GalleryFrame {
public:
    Window(const QString& language, ThemeMode mode, const QDir& folder, QString suffix)
        : m_folder(folder)
        , m_suffix(std::move(suffix))
    {
        applyLocale(language);
        m_container = makeAppContainer(language);
        // A database of the window's own: pictures never depend on what earlier
        // runs or other windows recorded.
        m_container->overrideWith(appDatabaseHolder, [folder = m_database.path()](AppContainer&) {
            return std::make_unique<AppDatabase>(openAppDatabase(folder));
        });
        ThemeModeNotifier& theme = m_container->read(themeModeHolder);
        settleEvents();
        if (theme.mode() != mode) {
            theme.toggle();
        }
        m_root = std::make_unique<RootApp>(*m_container, m_router, appPages());
        m_root->resize(1280, 820);
        // Away from the pointer's resting place, so nothing shows as hovered.
        m_root->move(200, 200);
        m_root->show();
        settleEvents();
        awaitScan(*m_container);
    }

    AppContainer& container() override { return *m_container; }
    AppRouter& router() override { return m_router; }
    QWidget& window() override { return *m_root; }
    void settle() override { settleEvents(); }

    // Back to "/" in the window's own size, as every scene starts.
    void reset()
    {
        m_router.go(QStringLiteral("/"));
        // Pages that left the stack go now, as the program's own loop would let them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_root->resize(1280, 820);
        settleEvents();
    }

    void saveWindow(const QString& name) override
    {
        save(m_root->grab(), name + m_tail);
        // At the window's width, which a scene may have changed.
        const QSize size = m_root->size();
        if (const int below = hiddenHeightOf(m_root->currentPage()); below > 0) {
            m_root->resize(size.width(), size.height() + below);
            settleEvents();
            save(m_root->grab(), name + m_tail + QStringLiteral("-whole"));
            m_root->resize(size);
            settleEvents();
        }
    }

    void saveWidget(QWidget& widget, const QString& name) override { save(widget.grab(), name + m_tail); }

    void savePart(QWidget* part, const QString& name) override
    {
        QFrame host;
        setSurface(&host, Surface::page);
        host.setFixedWidth(680);
        auto* column = new QVBoxLayout(&host);
        column->setContentsMargins(24, 24, 24, 24);
        column->addWidget(part);
        host.move(200, 200);
        host.show();
        settleEvents();
        // Wrapped text needs the height for this width, not the widest line's.
        QLayout* layout = host.layout();
        host.setFixedHeight(layout->hasHeightForWidth() ? layout->totalHeightForWidth(host.width()) : host.sizeHint().height());
        settleEvents();
        save(host.grab(), name + m_tail);
    }

    void saveDialog(QDialog* dialog, const QString& name) override
    {
        dialog->show();
        settleEvents();
        save(dialog->grab(), name + m_tail);
        delete dialog;
    }

    // Put after every picture's name, before "-whole": the machine's name.
    void setNameTail(const QString& tail) { m_tail = tail; }
    int written() const { return m_written; }
    bool ok() const { return m_ok; }

private:
    void save(const QPixmap& picture, const QString& name)
    {
        const QString path = m_folder.filePath(name + m_suffix + QStringLiteral(".png"));
        ++m_written;
        if (!picture.save(path)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
            m_ok = false;
        }
    }

    QDir m_folder;
    QString m_suffix;
    QString m_tail;
    QTemporaryDir m_database;
    std::unique_ptr<AppContainer> m_container;
    AppRouter m_router;
    std::unique_ptr<RootApp> m_root;
    int m_written = 0;
    bool m_ok = true;
};

QString suffixOf(const QString& language, ThemeMode mode)
{
    return QLatin1Char('_') + language + (mode == ThemeMode::dark ? QStringLiteral("_dark") : QStringLiteral("_light"));
}

// Every route becomes a scene of the frame's own, named like its picture.
std::vector<GalleryScene> routeScenes()
{
    std::vector<GalleryScene> scenes;
    for (const RouteDef& route : appRoutes()) {
        const QString name = fileNameOf(route);
        scenes.push_back(GalleryScene { name, GalleryScene::Run::perWindow, [route, name](GalleryFrame& frame) {
                                           if (route.isBranch()) {
                                               frame.router().go(locationOf(route));
                                           } else {
                                               frame.router().push(locationOf(route));
                                           }
                                           frame.settle();
                                           frame.saveWindow(name);
                                       } });
    }
    return scenes;
}

struct Options {
    QString output;
    QList<QRegularExpression> patterns;
    QStringList machines;
};

std::optional<Options> parseOptions(const QStringList& arguments)
{
    Options options;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if ((argument == QLatin1String("--scenes") || argument == QLatin1String("--machines")) && i + 1 < arguments.size()) {
            const QStringList values = arguments[++i].split(QLatin1Char(','), Qt::SkipEmptyParts);
            if (argument == QLatin1String("--machines")) {
                options.machines += values;
                continue;
            }
            for (const QString& pattern : values) {
                options.patterns.append(QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern)));
            }
        } else if (options.output.isEmpty() && !argument.startsWith(QLatin1String("--"))) {
            options.output = argument;
        } else {
            return std::nullopt;
        }
    }
    if (options.output.isEmpty()) {
        return std::nullopt;
    }
    return options;
}

bool matches(const Options& options, const QString& name)
{
    return options.patterns.isEmpty()
        || std::any_of(options.patterns.begin(), options.patterns.end(),
                       [&](const QRegularExpression& pattern) { return pattern.match(name).hasMatch(); });
}

} // namespace

int main(int argc, char** argv)
{
    // A screen the size of the window: a page that takes the whole screen (a
    // hands-on test) is drawn as large as every other page.
    QTemporaryFile screens(QDir::tempPath() + QStringLiteral("/brenvik-gallery-screen-XXXXXX.json"));
    if (screens.open()) {
        screens.write(
            R"({"screens": [{"name": "Gallery", "x": 0, "y": 0, "width": 1280, "height": 820, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        screens.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens.fileName()));
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    const std::optional<Options> options = parseOptions(QApplication::arguments());
    if (!options) {
        std::fprintf(stderr, "usage: brenvik-gallery OUTPUT_FOLDER [--scenes PATTERN[,PATTERN...]] [--machines NAME[,NAME...]]\n");
        return 2;
    }

    const QStringList allMachines = QDir(QStringLiteral(BRENVIK_SIM_MACHINES_DIR)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    const QStringList machines = options->machines.isEmpty() ? allMachines : options->machines;
    for (const QString& machine : machines) {
        if (!allMachines.contains(machine)) {
            std::fprintf(stderr, "no machine profile named %s\n", qPrintable(machine));
            return 2;
        }
    }

    std::vector<GalleryScene> perWindow;
    std::vector<GalleryScene> perMachine;
    GalleryRegistry registry;
    registerSubsystemGallery(registry);
    std::vector<GalleryScene> scenes = routeScenes();
    scenes.insert(scenes.end(), registry.scenes().begin(), registry.scenes().end());
    for (GalleryScene& scene : scenes) {
        if (matches(*options, scene.name)) {
            (scene.run == GalleryScene::Run::perWindow ? perWindow : perMachine).push_back(std::move(scene));
        }
    }
    if (perWindow.empty() && perMachine.empty()) {
        std::fprintf(stderr, "no scene matches\n");
        return 1;
    }

    QDir folder(options->output);
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(options->output));
        return 1;
    }
    // The gallery never touches the technician's own files.
    QStandardPaths::setTestModeEnabled(true);
    describeApplication();
    loadAppFonts();

    int written = 0;
    bool ok = true;
    const auto render = [&](const std::vector<GalleryScene>& chosen, const QString& tail) {
        for (const QString& language : { QStringLiteral("ar"), QStringLiteral("en") }) {
            for (const ThemeMode mode : { ThemeMode::light, ThemeMode::dark }) {
                Window window(language, mode, folder, suffixOf(language, mode));
                window.setNameTail(tail);
                for (const GalleryScene& scene : chosen) {
                    window.reset();
                    scene.render(window);
                }
                written += window.written();
                ok &= window.ok();
            }
        }
    };
    if (!perWindow.empty()) {
        render(perWindow, QString());
    }
    if (!perMachine.empty()) {
        const QByteArray defaultMachine = qgetenv("BRENVIK_SIM_MACHINE");
        for (const QString& machine : machines) {
            qputenv("BRENVIK_SIM_MACHINE", machine.toUtf8());
            render(perMachine, QLatin1Char('-') + machine);
        }
        if (defaultMachine.isNull()) {
            qunsetenv("BRENVIK_SIM_MACHINE");
        } else {
            qputenv("BRENVIK_SIM_MACHINE", defaultMachine);
        }
    }

    QTextStream(stdout) << written << " pictures in " << folder.absolutePath() << Qt::endl;
    return ok ? 0 : 1;
}

#pragma once

#include <QString>

#include <functional>
#include <vector>

class QDialog;
class QWidget;

namespace brenvik {

class AppContainer;
class AppRouter;

// What a gallery scene draws with: the program's window in one language and
// theme, on a state container of its own, and the ways to keep a picture.
// Every file name gets the language and theme appended (and, for scenes run
// once per machine profile, the machine before them).
class GalleryFrame {
public:
    virtual ~GalleryFrame() = default;

    virtual AppContainer& container() = 0;
    virtual AppRouter& router() = 0;
    // The program's window, 1280 × 820 and on "/" when the scene starts.
    virtual QWidget& window() = 0;
    // Lets pages finish what they start right after being shown.
    virtual void settle() = 0;

    // The window as it is; a page taller than the window once more at its whole height.
    virtual void saveWindow(const QString& name) = 0;
    // Any widget as it is drawn now.
    virtual void saveWidget(QWidget& widget, const QString& name) = 0;
    // A screen part alone on a piece of page as wide as a page column; takes it.
    virtual void savePart(QWidget* part, const QString& name) = 0;
    // A dialog shown on its own; takes it.
    virtual void saveDialog(QDialog* dialog, const QString& name) = 0;
};

// A state or screen part that no route shows by itself, registered by the
// folder it belongs to. The gallery's filter matches the scene's name.
struct GalleryScene {
    enum class Run {
        // In each language and theme, on the default machine.
        perWindow,
        // Once more for every machine profile, after a scan of it.
        perMachine,
    };
    QString name;
    Run run = Run::perWindow;
    std::function<void(GalleryFrame&)> render;
};

class GalleryRegistry {
public:
    void add(const QString& name, std::function<void(GalleryFrame&)> render);
    void addPerMachine(const QString& name, std::function<void(GalleryFrame&)> render);
    const std::vector<GalleryScene>& scenes() const { return m_scenes; }

private:
    std::vector<GalleryScene> m_scenes;
};

} // namespace brenvik

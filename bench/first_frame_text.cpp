// A second reference: the least a Qt Widgets program does to show one line
// of text in the application's own font. Every window that shows text pays
// for reading the system's font list, registering the font and loading its
// face; the bare window pays none of it.

#include "first_frame_window.h"

#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QVBoxLayout>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QFontDatabase::addApplicationFont(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("assets/fonts/Tajawal-Regular.ttf")));
    QFont font(QStringLiteral("Tajawal"));
    font.setPixelSize(15);
    QApplication::setFont(font);
    FirstFrameWindow window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Quick scan"), &window));
    window.resize(1280, 820);
    window.show();
    return QApplication::exec();
}

#include "app/app_localizations.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    brenvik::applyLocale(QStringLiteral("en"));
    QMainWindow window;
    window.setWindowTitle(brenvik::currentAppLocalizations().windowTitle());
    window.resize(1280, 820);
    window.show();
    return QApplication::exec();
}

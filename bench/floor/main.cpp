// yvkfloor [-size WxH] URL: loads URL in one bare view, then follows the commands of floorshell.h.
// The view covers the screen unless -size says otherwise, as the launcher's windows do.
#include "floorshell.h"

#include <QApplication>
#include <QScreen>
#include <QStringList>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // A closed view is followed by the next one, as the launcher's windows are.
    app.setQuitOnLastWindowClosed(false);
    QStringList args = app.arguments().mid(1);
    QSize size = app.primaryScreen()->geometry().size();
    if (args.size() >= 2 && args.first() == "-size") {
        const QStringList parts = args.at(1).split('x');
        size = QSize(parts.value(0).toInt(), parts.value(1).toInt());
        args = args.mid(2);
    }
    FloorShell shell(size);
    if (!args.isEmpty())
        shell.load(args.first());
    return app.exec();
}

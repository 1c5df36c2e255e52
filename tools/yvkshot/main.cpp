// yvkshot FILE.png: saves a picture of the whole screen of $DISPLAY (for looking at a launcher
// that runs headless under Xvfb).
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: yvkshot FILE.png\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || !screen->grabWindow(0).save(QString::fromLocal8Bit(argv[1]))) {
        fprintf(stderr, "yvkshot: cannot take or save the picture\n");
        return 1;
    }
    return 0;
}

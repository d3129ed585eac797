// screenshot: writes a rectangle of the X screen to a PNG file, for the README pictures.
//
//   screenshot <out.png> [x y width height]
//
// Without a rectangle the whole screen is taken. scripts/readme-pictures.sh runs it on an Xvfb
// display beside the programs it shows; it needs nothing beyond Qt's own xcb platform.

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTextStream>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2 && args.size() != 6) {
        QTextStream(stderr) << "usage: screenshot <out.png> [x y width height]\n";
        return 2;
    }
    int box[4] = {0, 0, -1, -1};
    for (int i = 0; i < 4 && args.size() == 6; ++i) {
        bool ok = false;
        box[i] = args[i + 2].toInt(&ok);
        if (!ok) {
            QTextStream(stderr) << "screenshot: \"" << args[i + 2] << "\" is not a number\n";
            return 2;
        }
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    const QPixmap shot = screen ? screen->grabWindow(0, box[0], box[1], box[2], box[3]) : QPixmap();
    if (shot.isNull() || !shot.save(args[1], "PNG")) {
        QTextStream(stderr) << "screenshot: cannot take or write " << args[1] << "\n";
        return 1;
    }
    return 0;
}

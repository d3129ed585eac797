// artgen: renders the program's artwork into PNG files.
//
//   artgen <folder> [preview.png]
//   artgen --icons <folder>
//
// Writes every picture the console and the about windows use into <folder> (normally
// resources/art/, whose files are compiled into the program as ":/art/<name>.png"), each twice:
// <name>.png drawn at 1x and <name>@2x.png drawn at 2x (twice the pixels each way, the same
// drawing at the finer resolution) for screens of twice the density. The programs load the @2x
// file when their screen's device pixel ratio is above 1 (platform/pixmapfile.h). With a second
// argument it also writes a mock-up of the console, for looking at the pictures together.
//
// The pictures are drawn with QPainter and the "DejaVu Sans" font, so running this again on any
// machine with that font gives the same files. Change a picture here and run it again; the PNGs
// are committed beside this source: build the target artgen, then run
//   build/artgen resources/art
// from the root of the repository and commit the changed PNGs with the change here.
//
// With --icons it writes the application icon instead, as the hicolor theme lays it out
// (<folder>/<size>x<size>/apps/parlomine.png; normally resources/icons/), for installing.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTextStream>
#include <cstdio>

#include "artgen.h"

namespace {

bool save(const QImage& image, const QDir& folder, const QString& name) {
    const QString path = folder.filePath(name);
    if (!image.save(path, "PNG")) {
        QTextStream(stderr) << "artgen: cannot write " << path << "\n";
        return false;
    }
    QTextStream(stdout) << path << "  " << image.width() << " x " << image.height() << "\n";
    return true;
}

// Every picture of the program at one scale: name.png at 1x, name@2x.png at 2x, the names Qt
// gives the variants of one picture for screens of twice the density.
bool writeArt(const QDir& folder, int scale) {
    const QString suffix =
        scale == 1 ? QStringLiteral(".png") : QStringLiteral("@%1x.png").arg(scale);
    const QImage skin = art::renderSkin(scale);
    const QList<QImage> buttons = art::renderTitleButtons(skin);
    bool ok = save(skin, folder, "skin" + suffix);
    // crossl<n>.png is picture n of CrossL; see renderTitleButtons for the order.
    for (int i = 0; i < buttons.size(); ++i)
        ok = save(buttons[i], folder, QStringLiteral("crossl%1").arg(i + 1) + suffix) && ok;
    ok = save(art::renderUserIcon(scale), folder, "user" + suffix) && ok;
    ok = save(art::renderServerIcon(scale), folder, "server" + suffix) && ok;
    ok = save(art::renderListBack(scale), folder, "listback" + suffix) && ok;
    ok = save(art::renderAbout(scale), folder, "about" + suffix) && ok;
    ok = save(art::renderCreditsBanner(scale), folder, "credits_banner" + suffix) && ok;
    ok = save(art::renderTeamPicture(scale), folder, "credits_team" + suffix) && ok;
    return ok;
}

// The sizes the desktop entries' icon is installed in.
bool writeAppIcons(const QString& root) {
    bool ok = true;
    for (const int size : {48, 128, 256}) {
        const QString sizeName = QStringLiteral("%1x%1").arg(size);
        QDir folder(root + "/" + sizeName + "/apps");
        if (!folder.exists() && !QDir().mkpath(folder.path())) {
            QTextStream(stderr) << "artgen: cannot create " << folder.path() << "\n";
            return false;
        }
        ok = save(art::renderAppIcon(size), folder, "parlomine.png") && ok;
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    // Drawing needs no screen; the offscreen platform keeps the tool usable on a build machine.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == "--icons") return writeAppIcons(args[2]) ? 0 : 1;
    if (args.size() < 2 || args.size() > 3) {
        QTextStream(stderr) << "usage: artgen <folder> [preview.png] | artgen --icons <folder>\n";
        return 2;
    }
    QDir folder(args[1]);
    if (!folder.exists() && !QDir().mkpath(args[1])) {
        QTextStream(stderr) << "artgen: cannot create " << args[1] << "\n";
        return 1;
    }

    bool ok = true;
    for (const int scale : {1, 2}) ok = writeArt(folder, scale) && ok;

    if (args.size() == 3) {
        const QImage skin = art::renderSkin(1);
        const QImage preview =
            art::renderPreview(skin, art::renderTitleButtons(skin), art::renderUserIcon(1),
                               art::renderServerIcon(1), art::renderListBack(1));
        if (!preview.save(args[2], "PNG")) {
            QTextStream(stderr) << "artgen: cannot write " << args[2] << "\n";
            ok = false;
        }
    }
    return ok ? 0 : 1;
}

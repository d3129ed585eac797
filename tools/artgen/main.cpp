// artgen: renders the program's artwork into PNG files.
//
//   artgen <folder> [preview.png]
//   artgen --icons <folder>
//
// Writes every picture the console and the about windows use into <folder> (normally
// resources/art/, whose files are compiled into the program as ":/art/<name>.png"). With a second
// argument it also writes a mock-up of the console, for looking at the pictures together.
//
// The pictures are drawn with QPainter and the "DejaVu Sans" font, so running this again on any
// machine with that font gives the same files. Change a picture here and run it again; the PNGs
// are committed beside this source.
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

    const QImage skin = art::renderSkin();
    const QList<QImage> buttons = art::renderTitleButtons(skin);
    const QImage user = art::renderUserIcon();
    const QImage server = art::renderServerIcon();
    const QImage listBack = art::renderListBack();

    bool ok = save(skin, folder, "skin.png");
    // crossl<n>.png is picture n of CrossL; see renderTitleButtons for the order.
    for (int i = 0; i < buttons.size(); ++i)
        ok = save(buttons[i], folder, QStringLiteral("crossl%1.png").arg(i + 1)) && ok;
    ok = save(user, folder, "user.png") && ok;
    ok = save(server, folder, "server.png") && ok;
    ok = save(listBack, folder, "listback.png") && ok;
    ok = save(art::renderAbout(), folder, "about.png") && ok;
    ok = save(art::renderCreditsBanner(), folder, "credits_banner.png") && ok;
    ok = save(art::renderTeamPicture(), folder, "credits_team.png") && ok;

    if (args.size() == 3) {
        const QImage preview = art::renderPreview(skin, buttons, user, server, listBack);
        if (!preview.save(args[2], "PNG")) {
            QTextStream(stderr) << "artgen: cannot write " << args[2] << "\n";
            ok = false;
        }
    }
    return ok ? 0 : 1;
}

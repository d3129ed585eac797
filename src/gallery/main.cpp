// Parlomine widget gallery: the list control and the image strip to try out.
#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

#include "app/commandline.h"
#include "app/identity.h"
#include "gallery/gallerywindow.h"

int main(int argc, char** argv) {
    QCoreApplication::setApplicationName("Parlomine Gallery");
    QCoreApplication::setApplicationVersion(PARLOMINE_VERSION);
    app::CommandLine commandLine(
        "parlomine-gallery",
        "McListBox in each of its modes, its properties edited live, and the McImageList strip.");
    commandLine.addOption({"mode",
                           "Start in mode N: 0 items, 1 drives, 2 folders, 3 files, "
                           "4 folder tree, 5 folder tree with files.",
                           "N", "0"});
    commandLine.addOption({"path", "The folder the folder and file modes list.", "FOLDER"});
    if (const auto status = commandLine.parse(app::argumentList(argc, argv))) return *status;
    bool ok = false;
    const int mode = commandLine.value("mode").toInt(&ok);
    if (!ok || mode < 0 || mode > 5) {
        return commandLine.fail(QStringLiteral("--mode: \"%1\" is not a mode (0 to 5).")
                                    .arg(commandLine.value("mode")));
    }

    // A folder that is not there would show an empty list and never say why.
    if (commandLine.isSet("path") && !QFileInfo(commandLine.value("path")).isDir()) {
        return commandLine.fail(
            QStringLiteral("--path: \"%1\" is not a folder.").arg(commandLine.value("path")));
    }

    QApplication app(argc, argv);
    app::setDesktopIdentity(QStringLiteral("org.parlomine.Parlomine.Gallery"));
    // The window in the system's language where there is a translation (the
    // command line's help above comes before the application, in English),
    // and Qt's own dialogs with it.
    QTranslator gallery;
    if (gallery.load(QLocale::system(), "parlomine-gallery", "_", ":/i18n")) {
        QCoreApplication::installTranslator(&gallery);
    }
    QTranslator qt;
    if (qt.load(QLocale::system(), "qtbase", "_",
                QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&qt);
    }
    gallery::GalleryWindow window;
    if (commandLine.isSet("path")) window.setPath(commandLine.value("path"));
    window.setMode(mode);
    window.show();
    return app.exec();
}

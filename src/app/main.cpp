// Parlomine server: the application object, the console window and the event loop.
#include <QApplication>

#include "console/frmmain.h"
#include "platform/process.h"

int main(int argc, char** argv) {
    platform::RaiseDescriptorLimit();
    QApplication app(argc, argv);
    app.setApplicationName("Parlomine");
    app.setQuitOnLastWindowClosed(false);  // the console ends the program itself

    frmMain console;
    platform::TerminationSignals termination;
    QObject::connect(&termination, &platform::TerminationSignals::terminationRequested, &console,
                     &frmMain::Exit);
    // The end of the desktop session asks every window to close; if it ends
    // the loop some other way, take the same exit.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &console, &frmMain::Exit);

    console.show();
    console.Load();
    return app.exec();
}

// Test main: every test program runs inside one QApplication on the offscreen
// platform, so widgets, timers and socket notifiers work as in the program.
// HOME and the XDG folders point into a temporary folder of the program's
// own, so that nothing the developer keeps in theirs changes a result.
#include <gtest/gtest.h>

#include <QApplication>

#include "support/programsettings.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const testsupport::ProgramSettings home;
    const QProcessEnvironment folders = home.withHome(QProcessEnvironment());
    for (const QString& name : folders.keys())
        qputenv(name.toLocal8Bit().constData(), folders.value(name).toLocal8Bit());
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

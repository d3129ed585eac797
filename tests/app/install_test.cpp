// Installing into a prefix gives what a desktop needs, valid under the
// freedesktop validators.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

struct Finished {
    int status = -1;
    QString output;
};

Finished run(const QString& program, const QStringList& arguments) {
    Finished result;
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        result.output = program + " is not installed";
        return result;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(path, arguments);
    if (process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit)
        result.status = process.exitCode();
    result.output = QString::fromLocal8Bit(process.readAll());
    return result;
}

class Installed : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        prefix = new QTemporaryDir;
        ASSERT_TRUE(prefix->isValid());
        const Finished install =
            run(CMAKE_COMMAND, {"--install", PARLOMINE_BUILD_DIR, "--prefix", prefix->path()});
        ASSERT_EQ(install.status, 0) << install.output.toStdString();
    }
    static void TearDownTestSuite() {
        delete prefix;
        prefix = nullptr;
    }
    static QString file(const QString& relative) { return prefix->filePath(relative); }

    static inline QTemporaryDir* prefix = nullptr;
};

TEST_F(Installed, ProgramLandsInBinAndRuns) {
    const QFileInfo program(file("bin/parlomine-server"));
    ASSERT_TRUE(program.isExecutable());
    const Finished version = run(program.filePath(), {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.output.startsWith("parlomine-server ")) << version.output.toStdString();
}

TEST_F(Installed, DesktopEntryIsValidAndNamesTheInstalledProgramAndIcon) {
    const QString entry = file("share/applications/org.parlomine.Parlomine.desktop");
    ASSERT_TRUE(QFileInfo::exists(entry));
    const Finished check = run("desktop-file-validate", {entry});
    EXPECT_EQ(check.status, 0) << check.output.toStdString();
    EXPECT_TRUE(check.output.isEmpty()) << check.output.toStdString();

    QSettings desktop(entry, QSettings::IniFormat);
    desktop.beginGroup("Desktop Entry");
    EXPECT_TRUE(QFileInfo(file("bin/" + desktop.value("Exec").toString())).isExecutable());
    EXPECT_EQ(desktop.value("Icon").toString(), "parlomine");
}

TEST_F(Installed, IconIsInTheHicolorThemeAtEachSize) {
    for (const int size : {48, 128, 256}) {
        const QString path =
            file(QStringLiteral("share/icons/hicolor/%1x%1/apps/parlomine.png").arg(size));
        QImageReader reader(path);
        EXPECT_EQ(reader.size(), QSize(size, size)) << path.toStdString();
    }
}

TEST_F(Installed, MetainfoIsValidAndLaunchesTheDesktopEntry) {
    const QString metainfo = file("share/metainfo/org.parlomine.Parlomine.metainfo.xml");
    ASSERT_TRUE(QFileInfo::exists(metainfo));
    const Finished check = run("appstreamcli", {"validate", "--no-net", metainfo});
    EXPECT_EQ(check.status, 0) << check.output.toStdString();
    QFile xml(metainfo);
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    EXPECT_TRUE(xml.readAll().contains(
        "<launchable type=\"desktop-id\">org.parlomine.Parlomine.desktop</launchable>"));
}

}  // namespace

// Installing into a prefix gives what a desktop needs, valid under the
// freedesktop validators.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPluginLoader>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "support/namedrows.h"
#include "support/qtprinters.h"

namespace {

using testsupport::PrintTo;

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

// One program with its desktop entry and metainfo file.
struct Application {
    const char* name;
    const char* id;
    const char* program;
};

class Applications : public Installed, public ::testing::WithParamInterface<Application> {};

TEST_P(Applications, ProgramLandsInBinAndRuns) {
    const QFileInfo program(file(QStringLiteral("bin/") + GetParam().program));
    ASSERT_TRUE(program.isExecutable());
    const Finished version = run(program.filePath(), {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.output.startsWith(GetParam().program)) << version.output.toStdString();
}

TEST_P(Applications, DesktopEntryIsValidAndNamesTheInstalledProgramAndIcon) {
    const QString entry = file(QStringLiteral("share/applications/%1.desktop").arg(GetParam().id));
    ASSERT_TRUE(QFileInfo::exists(entry));
    const Finished check = run("desktop-file-validate", {entry});
    EXPECT_EQ(check.status, 0) << check.output.toStdString();
    EXPECT_TRUE(check.output.isEmpty()) << check.output.toStdString();

    QSettings desktop(entry, QSettings::IniFormat);
    desktop.beginGroup("Desktop Entry");
    EXPECT_EQ(desktop.value("Exec").toString(), GetParam().program);
    EXPECT_EQ(desktop.value("Icon").toString(), "parlomine");
}

TEST_P(Applications, MetainfoIsValidAndLaunchesTheDesktopEntry) {
    const QString metainfo =
        file(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(GetParam().id));
    ASSERT_TRUE(QFileInfo::exists(metainfo));
    const Finished check = run("appstreamcli", {"validate", "--no-net", metainfo});
    EXPECT_EQ(check.status, 0) << check.output.toStdString();
    QFile xml(metainfo);
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    const QString launchable =
        QStringLiteral("<launchable type=\"desktop-id\">%1.desktop</launchable>")
            .arg(GetParam().id);
    const QString text = QString::fromUtf8(xml.readAll());
    EXPECT_TRUE(text.contains(launchable));
    // The licence of the program itself, beside the metadata's own.
    EXPECT_TRUE(text.contains("<project_license>MIT</project_license>"));
}

INSTANTIATE_TEST_SUITE_P(
    Installed, Applications,
    ::testing::Values(Application{"Server", "org.parlomine.Parlomine", "parlomine-server"},
                      Application{"Client", "org.parlomine.Parlomine.Client", "parlomine-client"}),
    testsupport::RowName());

TEST_F(Installed, GalleryAndDesignerPluginAreInstalled) {
    EXPECT_TRUE(QFileInfo(file("bin/parlomine-gallery")).isExecutable());
#ifdef PARLOMINE_HAS_DESIGNER_PLUGIN
    // Where Qt looks for Designer's plugins under the prefix.
    const QString plugin = file("lib/qt6/plugins/designer/libparlomine-designer.so");
    ASSERT_TRUE(QFileInfo::exists(plugin));
    // The installed file itself loads, as Designer loads it, and offers
    // Designer its collection of widgets.
    QPluginLoader loader(plugin);
    EXPECT_EQ(loader.metaData().value("IID").toString(),
              "org.qt-project.Qt.QDesignerCustomWidgetCollectionInterface");
    ASSERT_TRUE(loader.load()) << loader.errorString().toStdString();
    EXPECT_NE(loader.instance(), nullptr) << loader.errorString().toStdString();
#endif
}

// Another project finds the controls as a CMake package, compiles a form
// from Designer with them against the installed headers, links the
// installed library and runs.
TEST_F(Installed, AnotherProjectBuildsAgainstTheInstalledPackage) {
    QTemporaryDir build;
    ASSERT_TRUE(build.isValid());
    // With this build's own flags: a library built with the sanitizers needs
    // a program built with them.
    const Finished configure =
        run(CMAKE_COMMAND,
            {"-S", PARLOMINE_PACKAGE_PROJECT, "-B", build.path(), "-DCMAKE_BUILD_TYPE=Release",
             "-DCMAKE_PREFIX_PATH=" + prefix->path(), "-DCMAKE_CXX_FLAGS=" PARLOMINE_PACKAGE_FLAGS,
             "-DCMAKE_EXE_LINKER_FLAGS=" PARLOMINE_PACKAGE_LINK_FLAGS});
    ASSERT_EQ(configure.status, 0) << configure.output.toStdString();
    const Finished compile = run(CMAKE_COMMAND, {"--build", build.path()});
    ASSERT_EQ(compile.status, 0) << compile.output.toStdString();
    const Finished program = run(build.filePath("uses-widgets"), {"-platform", "offscreen"});
    EXPECT_EQ(program.status, 0) << program.output.toStdString();
    EXPECT_TRUE(program.output.contains("2 items, first Ann, rows of 30"))
        << program.output.toStdString();
}

TEST_F(Installed, LibraryIsInstalledOnceWithItsDevelopmentLinkAndHeaders) {
    const QDir lib(file(PARLOMINE_INSTALL_LIBDIR));
    EXPECT_TRUE(QFileInfo(lib.filePath("libparlomine-widgets.so")).isSymLink());
    EXPECT_FALSE(lib.entryList({"libparlomine-widgets.so.*"}, QDir::Files).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(
        file(PARLOMINE_INSTALL_LIBDIR "/cmake/ParlomineWidgets/ParlomineWidgetsConfig.cmake")));
    EXPECT_TRUE(QFileInfo::exists(file("include/ParlomineWidgets/widgetkit/mclistboxwidget.h")));
    // The socket layer is the server's, no part of what the controls offer.
    EXPECT_FALSE(QFileInfo::exists(file("include/ParlomineWidgets/platform/sockets")));
}

TEST_F(Installed, GalleryDesktopEntryIsValid) {
    const QString entry = file("share/applications/org.parlomine.Parlomine.Gallery.desktop");
    ASSERT_TRUE(QFileInfo::exists(entry));
    const Finished check = run("desktop-file-validate", {entry});
    EXPECT_EQ(check.status, 0) << check.output.toStdString();
    EXPECT_TRUE(check.output.isEmpty()) << check.output.toStdString();
}

// The service: the program, its unit, the configuration file and the man
// pages.
TEST_F(Installed, ServiceWithItsUnitConfigurationAndManPages) {
    const QString daemon = file("bin/parlomined");
    const Finished version = run(daemon, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.output.startsWith("parlomined ")) << version.output.toStdString();
    for (const char* page :
         {"share/man/man8/parlomined.8.gz", "share/man/man5/parlomine.conf.5.gz",
          "share/man/man1/parlomine-server.1.gz", "share/man/man1/parlomine-client.1.gz",
          "share/man/man1/parlomine-gallery.1.gz"})
        EXPECT_TRUE(QFileInfo::exists(file(page))) << page;

    const QString conf = file("etc/parlomine/parlomine.conf");
    // The shipped file reads: only the bad port on the command line is refused.
    const Finished refused = run(daemon, {"--config", conf, "--port", "0"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(refused.output.contains("--port: \"0\"")) << refused.output.toStdString();

    QFile unit(file("lib/systemd/system/parlomined.service"));
    ASSERT_TRUE(unit.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(unit.readAll());
    EXPECT_TRUE(text.contains("Type=notify"));
    EXPECT_TRUE(text.contains("LimitNOFILE=65536"));
    const QRegularExpression exec("^ExecStart=(\\S+)$", QRegularExpression::MultilineOption);
    const QString program = exec.match(text).captured(1);
    EXPECT_TRUE(program.endsWith("/bin/parlomined")) << program.toStdString();
    // A reload checks the file before it signals the service.
    EXPECT_TRUE(text.contains("ExecReload=" + program +
                              " --check-config\nExecReload=/bin/kill -HUP $MAINPID"));
}

TEST_F(Installed, UnitIsValidForSystemdOnceItNamesTheProgramInstalledHere) {
    if (QStandardPaths::findExecutable("systemd-analyze").isEmpty())
        GTEST_SKIP() << "systemd-analyze is not installed (Debian's systemd package has it)";
    const QString daemon = file("bin/parlomined");
    QFile unit(file("lib/systemd/system/parlomined.service"));
    ASSERT_TRUE(unit.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(unit.readAll());
    const QRegularExpression exec("^ExecStart=(\\S+)$", QRegularExpression::MultilineOption);
    const QString program = exec.match(text).captured(1);
    ASSERT_FALSE(program.isEmpty()) << text.toStdString();
    text.replace(program, daemon);
    QTemporaryDir scratch;
    QFile copy(scratch.filePath("parlomined.service"));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(text.toUtf8());
    copy.close();
    const Finished verify = run("systemd-analyze", {"verify", "--man=no", copy.fileName()});
    EXPECT_EQ(verify.status, 0) << verify.output.toStdString();
}

// The values the [Service] section of a unit gives `key`, in order.
QStringList serviceValues(const QString& unit, const QString& key) {
    QStringList values;
    bool inService = false;
    for (const QString& raw : unit.split('\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith('[')) inService = line == "[Service]";
        if (!inService || line.startsWith('#') || !line.contains('=')) continue;
        if (line.section('=', 0, 0).trimmed() == key) values << line.section('=', 1).trimmed();
    }
    return values;
}

// The service runs as a user of its own made for it, with the system
// read-only and no capabilities at all, and nothing it may raise itself to;
// systemd tries again after a failure (status 1), never after a bad setting
// (status 2).
TEST_F(Installed, UnitRunsTheServiceAsADynamicUserWithNoCapabilities) {
    QFile unit(file("lib/systemd/system/parlomined.service"));
    ASSERT_TRUE(unit.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(unit.readAll());
    EXPECT_EQ(serviceValues(text, "DynamicUser").value(0), "yes");
    EXPECT_EQ(serviceValues(text, "DynamicUser").size(), 1);
    EXPECT_EQ(serviceValues(text, "User"), QStringList());
    EXPECT_EQ(serviceValues(text, "ProtectSystem"), QStringList{"strict"});
    // An empty assignment empties the set; anything after it would add to it.
    const QStringList bounding = serviceValues(text, "CapabilityBoundingSet");
    ASSERT_FALSE(bounding.isEmpty());
    EXPECT_EQ(bounding.last(), "");
    for (const char* key : {"AmbientCapabilities", "ReadWritePaths", "StateDirectory",
                            "LogsDirectory", "CacheDirectory"})
        EXPECT_EQ(serviceValues(text, key), QStringList()) << key;
    EXPECT_EQ(serviceValues(text, "NoNewPrivileges"), QStringList{"yes"});
    EXPECT_EQ(serviceValues(text, "Restart"), QStringList{"on-failure"});
    EXPECT_EQ(serviceValues(text, "RestartPreventExitStatus"), QStringList{"2"});
}

// Each install component is one Debian package (cmake/packaging.cmake): the
// service's package must stand without the console's, and the console's must
// not carry the service. Installed one component at a time from the release
// tree, each holds its package's files and no other's.
TEST(Components, EachHoldsTheFilesOfItsPackage) {
    struct Component {
        const char* name;
        QStringList holds;
        QStringList lacks;
    };
    const Component components[] = {
        {"console",
         {"bin/parlomine-server", "bin/parlomine-client", "bin/parlomine-gallery",
          "share/applications/org.parlomine.Parlomine.desktop",
          "share/metainfo/org.parlomine.Parlomine.metainfo.xml",
          "share/icons/hicolor/48x48/apps/parlomine.png", "share/man/man1/parlomine-server.1.gz",
          "share/doc/parlomine/copyright"},
         {"bin/parlomined", "lib/systemd/system/parlomined.service"}},
        {"server",
         {"bin/parlomined", "lib/systemd/system/parlomined.service", "etc/parlomine/parlomine.conf",
          "share/man/man8/parlomined.8.gz", "share/man/man5/parlomine.conf.5.gz",
          "share/doc/parlomine-server/copyright"},
         {"bin/parlomine-server", "share/applications", "share/icons"}},
    };
    for (const Component& component : components) {
        QTemporaryDir prefix;
        const Finished install = run(CMAKE_COMMAND, {"--install", PARLOMINE_BUILD_DIR, "--prefix",
                                                     prefix.path(), "--component", component.name});
        ASSERT_EQ(install.status, 0) << install.output.toStdString();
        for (const QString& path : component.holds)
            EXPECT_TRUE(QFileInfo::exists(prefix.filePath(path)))
                << component.name << " lacks " << path.toStdString();
        for (const QString& path : component.lacks)
            EXPECT_FALSE(QFileInfo::exists(prefix.filePath(path)))
                << component.name << " holds " << path.toStdString();
    }
}

TEST_F(Installed, IconIsInTheHicolorThemeAtEachSize) {
    for (const int size : {48, 128, 256}) {
        const QString path =
            file(QStringLiteral("share/icons/hicolor/%1x%1/apps/parlomine.png").arg(size));
        QImageReader reader(path);
        EXPECT_EQ(reader.size(), QSize(size, size)) << path.toStdString();
    }
}

}  // namespace

// What the desktop knows a program by: the desktop entry it names, and the
// icon its windows carry even where no icon theme has it.
#include "app/identity.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>

TEST(DesktopIdentity, NamesTheEntryAndGivesWindowsTheIconAtEachSize) {
    app::setDesktopIdentity(QStringLiteral("org.parlomine.Parlomine.Gallery"));
    EXPECT_EQ(QGuiApplication::desktopFileName(), "org.parlomine.Parlomine.Gallery");
    const QIcon icon = QGuiApplication::windowIcon();
    ASSERT_FALSE(icon.isNull());
    for (const int size : {48, 128, 256})
        EXPECT_EQ(icon.pixmap(QSize(size, size), 1.0).size(), QSize(size, size)) << size;
    // Each program names an entry that is installed with it.
    for (const char* id : {"org.parlomine.Parlomine", "org.parlomine.Parlomine.Client",
                           "org.parlomine.Parlomine.Gallery"}) {
        EXPECT_TRUE(QFileInfo::exists(
            QStringLiteral(PARLOMINE_SOURCE_DIR "/resources/desktop/%1.desktop").arg(id)))
            << id;
    }
}

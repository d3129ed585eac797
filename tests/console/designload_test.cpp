// Reading the console's window designs: what cannot be read is reported.
#include "console/designload.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "support/logcapture.h"

namespace {

using testsupport::LogCapture;

TEST(DesignLoad, MissingDesignIsReportedAndGivesAnEmptyOne) {
    LogCapture log;
    const platform::WindowDesign design = console::loadWindowDesign("/nonexistent/frmMain.design");
    EXPECT_TRUE(design.controls().isEmpty());
    const auto warnings = log.find("parlomine.console", "/nonexistent/frmMain.design");
    // Fatal on purpose: with an empty list, indexing `warnings[0]` below would be out of range.
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings[0].type, QtWarningMsg);
    EXPECT_TRUE(warnings[0].text.contains("cannot be read")) << warnings[0].text.toStdString();
}

TEST(DesignLoad, EachUnreadableLineIsReportedAndTheRestIsRead) {
    QTemporaryDir dir;
    const QString path = dir.filePath("frmMain.design");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[lstUsers]\nforecolor = uint:255\nno value here\nbold = bool:maybe\n");
    // Closing flushes QFile's buffer, so the loader, which opens the path itself, finds the whole
    // text.
    file.close();

    LogCapture log;
    const platform::WindowDesign design = console::loadWindowDesign(path);
    ASSERT_NE(design.find("lstUsers"), nullptr);
    // The file spells the key `forecolor`, so this also checks that property names match whatever
    // their case.
    EXPECT_EQ(design.find("lstUsers")->ReadProperty("ForeColor").toUInt(), 255u);
    const auto warnings = log.find("parlomine.console", path);
    ASSERT_EQ(warnings.size(), 2);
    EXPECT_TRUE(warnings[0].text.contains("line 3")) << warnings[0].text.toStdString();
    EXPECT_TRUE(warnings[1].text.contains("line 4")) << warnings[1].text.toStdString();
}

TEST(DesignLoad, TheConsolesOwnDesignReadsWithoutAReport) {
    LogCapture log;
    const platform::WindowDesign design = console::loadWindowDesign(":/designs/frmMain.design");
    // Without this check, a design that came back empty with no warning would pass.
    EXPECT_FALSE(design.controls().isEmpty());
    EXPECT_TRUE(log.all().isEmpty());
}

}  // namespace

// The about windows, opened from the real console: their layout, their one
// copy each, hiding with the position kept, and the credits made anew after a
// close through the title bar.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QTest>
#include <memory>

#include "console/aboutfrm.h"
#include "console/clicklabel.h"
#include "console/frmaboutprogrammer.h"
#include "console/frmmain.h"
#include "console/windowdrag.h"
#include "support/consoleaccess.h"
#include "support/qtprinters.h"
#include "support/waitfor.h"

using testsupport::waitFor;

namespace {

class AboutWindows : public ::testing::Test {
protected:
    void SetUp() override {
        console = std::make_unique<console::frmMain>();
        console->setOpenPage([](const QUrl&) {});
        console->setEndProgram([] {});
        console->show();
        clickAbout();
    }

    void clickAbout() { QTest::mouseClick(inside(*console).About, Qt::LeftButton); }

    console::Aboutfrm* about() const { return inside(*console).aboutWindow; }
    console::frmAboutProgrammer* credits() const { return inside(*console).programmerWindow; }

    int count(const char* className) const {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) n += w->inherits(className);
        return n;
    }

    static QColor pixel(QWidget* w, QPoint at) { return w->grab().toImage().pixelColor(at); }

    std::unique_ptr<console::frmMain> console;
};

TEST_F(AboutWindows, AboutButtonShowsBothAndASecondClickMakesNoCopies) {
    ASSERT_TRUE(about() && credits());
    EXPECT_TRUE(about()->isVisible());
    EXPECT_TRUE(credits()->isVisible());
    console::Aboutfrm* firstAbout = about();
    console::frmAboutProgrammer* firstCredits = credits();
    clickAbout();
    EXPECT_EQ(about(), firstAbout);
    EXPECT_EQ(credits(), firstCredits);
    EXPECT_EQ(count("console::Aboutfrm"), 1);
    EXPECT_EQ(count("console::frmAboutProgrammer"), 1);
}

TEST_F(AboutWindows, AboutWindowHasItsSizePictureAndControls) {
    EXPECT_EQ(about()->size(), QSize(429, 274));
    EXPECT_TRUE(about()->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(about()->windowTitle(), "About Parlomine");
    EXPECT_EQ(about()->CrossBtn->geometry(), QRect(400, 8, 15, 15));
    EXPECT_EQ(about()->cmdHide->geometry(), QRect(264, 224, 105, 33));
    EXPECT_EQ(about()->drag->Timer1->interval(), 1);
    // The window shows its picture, the close picture on top at its place.
    const QImage shown = about()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage expected = QImage(":/art/about.png").convertToFormat(QImage::Format_RGB32);
    {
        QPainter painter(&expected);
        painter.drawImage(400, 8, QImage(":/art/crossl1.png"));
    }
    EXPECT_EQ(shown, expected);
}

TEST_F(AboutWindows, HidingKeepsThePositionAndTheNextClickShowsItThere) {
    // Both ways of hiding the about window, and a click on the credits.
    for (console::ClickLabel* hider : {about()->CrossBtn, about()->cmdHide}) {
        about()->move(40, 60);
        credits()->move(300, 200);
        QTest::mouseClick(hider, Qt::LeftButton);
        QTest::mouseClick(credits(), Qt::LeftButton, {}, {440, 195});  // bare background
        EXPECT_FALSE(about()->isVisible());
        EXPECT_FALSE(credits()->isVisible());
        clickAbout();
        EXPECT_TRUE(about()->isVisible());
        EXPECT_TRUE(credits()->isVisible());
        EXPECT_EQ(about()->pos(), QPoint(40, 60));
        EXPECT_EQ(credits()->pos(), QPoint(300, 200));
    }
}

TEST_F(AboutWindows, CreditsHideOnTheirPictureAndLinesButNotOnTheBanner) {
    for (console::ClickLabel* label : {credits()->Image2, credits()->Label1}) {
        QTest::mouseClick(label, Qt::LeftButton);
        EXPECT_TRUE(credits()->isVisible());
    }
    std::vector<console::ClickLabel*> hiders{credits()->Image1};
    for (console::ClickLabel* line : credits()->lblLabel) hiders.push_back(line);
    for (console::ClickLabel* hider : hiders) {
        QTest::mouseClick(hider, Qt::LeftButton);
        EXPECT_FALSE(credits()->isVisible()) << hider->text().toStdString();
        clickAbout();
    }
}

TEST_F(AboutWindows, CreditsClosedThroughTheTitleBarAreMadeAnew) {
    QPointer<console::frmAboutProgrammer> first = credits();
    first->close();  // what the title bar's close button does
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(first.isNull());
    EXPECT_FALSE(credits());
    clickAbout();
    ASSERT_TRUE(credits());
    EXPECT_TRUE(credits()->isVisible());
    EXPECT_EQ(count("console::frmAboutProgrammer"), 1);
    EXPECT_TRUE(about()->isVisible());  // the about window was only shown again
}

TEST_F(AboutWindows, CreditsHaveTheirColoursAndTheirTextFits) {
    EXPECT_EQ(credits()->size(), QSize(447, 202));
    EXPECT_EQ(credits()->windowTitle(), "About Programmer");
    // A title bar with a close button only: customised, or the window
    // manager adds its minimise and maximise buttons.
    EXPECT_TRUE(credits()->windowFlags() & Qt::CustomizeWindowHint);
    EXPECT_TRUE(credits()->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(credits()->windowFlags() & Qt::WindowMinMaxButtonsHint);
    EXPECT_EQ(pixel(credits(), {440, 195}), QColor(255, 255, 128));  // the background
    EXPECT_EQ(pixel(credits(), {441, 88}), QColor(255, 255, 128));   // past the rule's end
    EXPECT_EQ(pixel(credits(), {300, 88}), QColor(128, 128, 0));     // Line1
    EXPECT_EQ(credits()->Label1->text(), "About Programmer");
    EXPECT_EQ(credits()->Label1->palette().color(QPalette::WindowText), QColor(128, 128, 0));
    EXPECT_EQ(credits()->Image1->geometry(), QRect(8, 56, 127, 134));
    // Whatever font stands in for the design's, every line fits its label.
    std::vector<console::ClickLabel*> texts{credits()->Label1};
    for (console::ClickLabel* line : credits()->lblLabel) texts.push_back(line);
    for (console::ClickLabel* label : texts) {
        const QRect needed =
            QFontMetrics(label->font())
                .boundingRect(QRect(QPoint(), label->size()), Qt::TextWordWrap, label->text());
        EXPECT_LE(needed.width(), label->width()) << label->text().toStdString();
        EXPECT_LE(needed.height(), label->height()) << label->text().toStdString();
    }
}

TEST_F(AboutWindows, AboutWindowFollowsThePointerAtOnce) {
    QPoint pointer;
    about()->drag->pointerPosition = [&] { return pointer; };
    about()->move(100, 100);
    const QPoint grab(200, 150);  // on the picture, clear of both controls
    QTest::mousePress(about(), Qt::LeftButton, {}, grab);
    pointer = QPoint(100, 100) + grab + QPoint(-35, 80);
    ASSERT_TRUE(waitFor([&] { return about()->pos() != QPoint(100, 100); }));
    EXPECT_EQ(about()->pos(), QPoint(65, 180)) << "in one step";
    QTest::mouseRelease(about(), Qt::LeftButton, {}, grab);
    EXPECT_FALSE(about()->drag->dragging());
    // A press on the close picture hides the window rather than dragging it.
    QTest::mousePress(about()->CrossBtn, Qt::LeftButton, {}, {7, 7});
    EXPECT_FALSE(about()->drag->dragging());
}

}  // namespace

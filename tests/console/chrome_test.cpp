// The console's chrome: the drag by the background, the picture buttons and
// every way of closing the window, with what the clients see of it.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>
#include <csignal>
#include <functional>
#include <memory>
#include <vector>

#include "console/aboutfrm.h"
#include "console/frmaboutprogrammer.h"
#include "console/frmmain.h"
#include "console/picturebutton.h"
#include "console/windowdrag.h"
#include "platform/process.h"
#include "support/consoleaccess.h"
#include "support/loopbackclient.h"
#include "support/namedrows.h"
#include "support/waitfor.h"

using testsupport::waitFor;

namespace {

using testsupport::PrintTo;

// --- the drag arithmetic ---------------------------------------------------------

struct DragCase {
    const char* name;
    console::WindowDrag::Units units;
    QPoint pointerMove;              // from the grabbed point, in pixels
    std::vector<QPoint> firstSteps;  // window offsets after ticks 1, 2, ...
    int maxTicksToRest;
};

class DragArithmetic : public ::testing::TestWithParam<DragCase> {};

// The window starts at (100, 100) and is grabbed at (10, 10) inside it; the
// pointer then jumps and stays. Offsets are from the starting position.
TEST_P(DragArithmetic, MovesTowardsThePointerAndComesToRest) {
    const DragCase& c = GetParam();
    const QPoint start(100, 100), grab(10, 10);
    const QPoint pointer = start + grab + c.pointerMove;
    console::WindowDrag drag(c.units);
    drag.press(grab);
    QPoint window = start;
    for (size_t i = 0; i < c.firstSteps.size(); ++i) {
        window = drag.tick(window, pointer);
        EXPECT_EQ(window - start, c.firstSteps[i]) << "after tick " << i + 1;
    }
    int ticks = int(c.firstSteps.size());
    while (window != pointer - grab && ticks < 1000) {
        window = drag.tick(window, pointer);
        ++ticks;
    }
    EXPECT_EQ(window - start, c.pointerMove) << "the grabbed point lies under the pointer again";
    EXPECT_LE(ticks, c.maxTicksToRest);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(drag.tick(window, pointer), window) << "at rest";
}

INSTANTIATE_TEST_SUITE_P(
    WindowDrag, DragArithmetic,
    ::testing::Values(
        // 150 px away: 150 twips, that is 10 px, on the first tick; then a
        // fifteenth of what is left (140 twips = 9.33 px) and so on.
        DragCase{"ConsoleEasesByAFifteenthPerTick",
                 console::WindowDrag::Units::Pixels,
                 {150, 30},
                 {{10, 2}, {19, 4}, {28, 6}},
                 90},
        DragCase{"ConsoleEasesUpAndLeftToo",
                 console::WindowDrag::Units::Pixels,
                 {-90, -45},
                 {{-6, -3}, {-12, -6}},
                 90},
        // A single pixel is 1 twip per tick: the steps smaller than a pixel add
        // up until the window has moved that pixel, and no further.
        DragCase{"ConsoleClosesTheLastPixel", console::WindowDrag::Units::Pixels, {1, 0}, {}, 15},
        DragCase{"AboutWindowFollowsAtOnce",
                 console::WindowDrag::Units::Twips,
                 {150, 30},
                 {{150, 30}},
                 1},
        DragCase{"AboutWindowFollowsUpAndLeft",
                 console::WindowDrag::Units::Twips,
                 {-7, -3},
                 {{-7, -3}},
                 1},
        DragCase{"ConsoleStaysWhenThePointerStays",
                 console::WindowDrag::Units::Pixels,
                 {0, 0},
                 {{0, 0}, {0, 0}},
                 2},
        DragCase{"AboutWindowStaysWhenThePointerStays",
                 console::WindowDrag::Units::Twips,
                 {0, 0},
                 {{0, 0}},
                 1}),
    testsupport::RowName());

TEST(WindowDrag, KeepsInnerUnitsAndSeedsTheMoveWithThePress) {
    console::WindowDrag pixels(console::WindowDrag::Units::Pixels),
        twips(console::WindowDrag::Units::Twips);
    pixels.press({10, 20});
    twips.press({10, 20});
    EXPECT_EQ(QPoint(pixels.MoveX, pixels.MoveY), QPoint(10, 20));
    EXPECT_EQ(QPoint(twips.DownX, twips.DownY), QPoint(150, 300));
    EXPECT_EQ(QPoint(twips.MoveX, twips.MoveY), QPoint(150, 300));
    twips.moved({12, 20});
    EXPECT_EQ(twips.MoveX, 180);
}

TEST(WindowDrag, StartsAfreshFromWhereSomethingElsePutTheWindow) {
    console::WindowDrag drag(console::WindowDrag::Units::Pixels);
    drag.press({0, 0});
    EXPECT_EQ(drag.tick({0, 0}, {7, 0}), QPoint(0, 0));  // 7 twips carried over
    // The window was moved meanwhile: the carried twips belong to the old place.
    EXPECT_EQ(drag.tick({300, 0}, {307, 0}), QPoint(300, 0));
    EXPECT_EQ(drag.tick({300, 0}, {307, 0}), QPoint(301, 0));  // 7 + 7 twips
}

// --- the console window ----------------------------------------------------------

class Chrome : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<console::frmMain>();
        window->setOpenPage([this](const QUrl& url) { opened << url; });
        window->setEndProgram([this] { ++ended; });
        inside(*window).drag->pointerPosition = [this] { return pointer; };
        window->move(200, 150);
        window->show();
        window->load(0);
    }

    // A spot of the title band with no control on it.
    static constexpr QPoint kBackground{300, 30};

    std::unique_ptr<console::frmMain> window;
    QList<QUrl> opened;
    int ended = 0;
    QPoint pointer;
};

TEST_F(Chrome, ConsoleEasesAfterThePointerWhileTheBackgroundIsHeld) {
    const QPoint start = window->pos();
    QTest::mousePress(window.get(), Qt::RightButton, {}, kBackground);  // any button drags
    ASSERT_TRUE(inside(*window).drag->dragging());
    EXPECT_EQ(inside(*window).drag->Timer1->interval(), 12);
    pointer = start + kBackground + QPoint(90, -60);
    ASSERT_TRUE(waitFor([&] { return window->pos() != start; }));
    const QPoint firstStep = window->pos() - start;
    EXPECT_LT(firstStep.x(), 90) << "eases rather than jumps";
    ASSERT_TRUE(waitFor([&] { return window->pos() == start + QPoint(90, -60); }, 5000));
    QTest::mouseRelease(window.get(), Qt::RightButton, {}, kBackground);
    EXPECT_FALSE(inside(*window).drag->dragging());
    pointer += QPoint(50, 50);
    testsupport::settle(60);
    EXPECT_EQ(window->pos(), start + QPoint(90, -60)) << "released: the window stays";
}

TEST_F(Chrome, PressOnAChildControlStartsNoDrag) {
    for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isVisible()) continue;
        QTest::mousePress(child, Qt::LeftButton, {}, child->rect().center());
        EXPECT_FALSE(inside(*window).drag->dragging()) << child->metaObject()->className();
        // Released away from it, so that no button is clicked.
        QTest::mouseRelease(child, Qt::LeftButton, {}, {-50, -50});
    }
    EXPECT_EQ(ended, 0);
}

struct ButtonCase {
    const char* name;
    console::PictureButton* const ConsoleAccess::*button;
    int normal;  // CrossL picture numbers, from 1
    int pressed;
};

class PictureButtons : public Chrome, public ::testing::WithParamInterface<ButtonCase> {
protected:
    static QImage crossL(int number) {
        return QImage(QString(":/art/crossl%1.png").arg(number))
            .convertToFormat(QImage::Format_RGB32);
    }
    static QImage shown(QWidget* button) {
        return button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

TEST_P(PictureButtons, PressShowsThePressedPictureAndReleaseAnywhereTheNormal) {
    console::PictureButton* button = inside(*window).*GetParam().button;
    ASSERT_EQ(button->size(), QSize(15, 15));
    EXPECT_EQ(shown(button), crossL(GetParam().normal));
    for (Qt::MouseButton mouse : {Qt::LeftButton, Qt::RightButton}) {
        QTest::mousePress(button, mouse, {}, {7, 7});
        EXPECT_EQ(shown(button), crossL(GetParam().pressed));
        // Released away from the button: no click, the normal picture again.
        QTest::mouseRelease(button, mouse, {}, {-40, 30});
        EXPECT_EQ(shown(button), crossL(GetParam().normal));
    }
    EXPECT_EQ(ended, 0);
    EXPECT_FALSE(window->isMinimized());
    EXPECT_FALSE(inside(*window).aboutWindow);
}

// Presses and releases in any order: each shows its own picture, whatever is
// shown already, and only a left press and release inside is a click, which
// comes when the normal picture is back.
TEST_P(PictureButtons, EveryPressAndReleaseShowsItsPictureAndOnlyALeftOneClicks) {
    console::PictureButton* button = inside(*window).*GetParam().button;
    const QImage normal = crossL(GetParam().normal), pressed = crossL(GetParam().pressed);
    int clicks = 0;
    QImage shownAtClick;
    QObject::connect(button, &console::ClickLabel::clicked, button, [&] {
        ++clicks;
        shownAtClick = shown(button);
    });
    enum Action { press, Release };
    const struct {
        const char* what;
        Action action;
        Qt::MouseButton mouse;
        bool pressedShown;
        int clicks;
    } steps[] = {
        {"a release with no press", Release, Qt::RightButton, false, 0},
        {"a right press", press, Qt::RightButton, true, 0},
        {"a second press while pressed", press, Qt::RightButton, true, 0},
        {"the right release", Release, Qt::RightButton, false, 0},
        {"a second release", Release, Qt::RightButton, false, 0},
        {"a left press", press, Qt::LeftButton, true, 0},
        {"the left release", Release, Qt::LeftButton, false, 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.action == press) {
            QTest::mousePress(button, step.mouse, {}, {7, 7});
        } else {
            QTest::mouseRelease(button, step.mouse, {}, {7, 7});
        }
        EXPECT_TRUE(shown(button) == (step.pressedShown ? pressed : normal))
            << "the " << (step.pressedShown ? "pressed" : "normal") << " picture is not shown";
        EXPECT_EQ(clicks, step.clicks);
    }
    EXPECT_TRUE(shownAtClick == normal) << "the click came before the normal picture was back";
}

// A screen reader finds a push button named as the button's row, with the
// press action a click has.
TEST_P(PictureButtons, AssistiveTechnologyFindsANamedPushButton) {
    QAccessibleInterface* iface =
        QAccessible::queryAccessibleInterface(inside(*window).*GetParam().button);
    ASSERT_TRUE(iface);
    EXPECT_EQ(iface->role(), QAccessible::Button);
    EXPECT_EQ(iface->text(QAccessible::Name), GetParam().name);
    ASSERT_TRUE(iface->actionInterface());
    EXPECT_TRUE(iface->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::pressAction()));
}

TEST_F(Chrome, AboutButtonPressedByAssistiveTechnologyShowsTheAboutWindows) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(inside(*window).About);
    ASSERT_TRUE(iface && iface->actionInterface());
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(inside(*window).aboutWindow);
    EXPECT_TRUE(inside(*window).aboutWindow->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Chrome, PictureButtons,
                         ::testing::Values(ButtonCase{"Close", &ConsoleAccess::CrossBtn, 1, 2},
                                           ButtonCase{"About", &ConsoleAccess::About, 3, 4},
                                           ButtonCase{"Minimise", &ConsoleAccess::MinBtn, 5, 6}),
                         testsupport::RowName());

TEST_F(Chrome, ButtonClicksMinimiseShowTheAboutWindowsAndExit) {
    QTest::mouseClick(inside(*window).MinBtn, Qt::LeftButton);
    EXPECT_TRUE(window->isMinimized());
    window->showNormal();
    QTest::mouseClick(inside(*window).About, Qt::LeftButton);
    ASSERT_TRUE(inside(*window).aboutWindow && inside(*window).programmerWindow);
    EXPECT_TRUE(inside(*window).aboutWindow->isVisible());
    EXPECT_TRUE(inside(*window).programmerWindow->isVisible());
    EXPECT_EQ(ended, 0);
    QTest::mouseClick(inside(*window).CrossBtn, Qt::LeftButton);
    EXPECT_EQ(ended, 1);
}

// --- every way of closing ----------------------------------------------------------

struct CloseCase {
    const char* name;
    std::function<void(console::frmMain&)> close;
};

class Closing : public Chrome, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(Closing, OpensTheExitPageOnceEndsOnceAndClosesEveryConnection) {
    testsupport::LoopbackClient ann(inside(*window).chat.sockets.LocalPort(0));
    ann.join("ann");
    ASSERT_TRUE(ann.waitForMessages(2));
    GetParam().close(*window);
    // The exitpageaddress of frmMain.design.
    EXPECT_EQ(opened, QList<QUrl>{QUrl("https://example.org/")});
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(inside(*window).ShuttingDown);
    // The clients see their connection end, with no one announced as leaving.
    ASSERT_TRUE(ann.waitForClose());
    for (const QByteArray& m : ann.messages()) EXPECT_FALSE(m.startsWith("LEA")) << m.constData();
    // Any other way in afterwards changes nothing.
    window->close();
    QTest::mouseClick(inside(*window).CrossBtn, Qt::LeftButton);
    QTest::mouseClick(inside(*window).lblExit, Qt::LeftButton);
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(ended, 1);
}

// A signal raised at this process while the termination signals are wired
// to the console as the program wires them; it arrives through the loop.
void raiseAndWait(console::frmMain& w, int signalNumber) {
    platform::TerminationSignals termination;
    QObject::connect(&termination, &platform::TerminationSignals::terminationRequested, &w,
                     &console::frmMain::Exit);
    ASSERT_EQ(std::raise(signalNumber), 0);
    ASSERT_TRUE(waitFor([&] { return inside(w).ShuttingDown; }));
}

INSTANTIATE_TEST_SUITE_P(
    Chrome, Closing,
    ::testing::Values(CloseCase{"CloseButton",
                                [](console::frmMain& w) {
                                    QTest::mouseClick(inside(w).CrossBtn, Qt::LeftButton);
                                }},
                      CloseCase{"ExitLabel",
                                [](console::frmMain& w) {
                                    QTest::mouseClick(inside(w).lblExit, Qt::LeftButton);
                                }},
                      // The window manager's close, Alt+F4 and the end of the session.
                      CloseCase{"CloseRequest", [](console::frmMain& w) { w.close(); }},
                      CloseCase{"Sigint", [](console::frmMain& w) { raiseAndWait(w, SIGINT); }},
                      CloseCase{"Sigterm", [](console::frmMain& w) { raiseAndWait(w, SIGTERM); }}),
    testsupport::RowName());

}  // namespace

// TODO currently untested: the drag under a real window manager, which may
// place a moved window itself (checked by hand under Xvfb).

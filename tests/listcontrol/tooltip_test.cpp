// The tooltip popup on the real control: shown over a row whose text is
// clipped, hidden over one that fits, placed and wrapped against the screen.
#include "listcontrol/paint/tooltip.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QScreen>
#include <QWheelEvent>

#include "listcontrol/input/scrolladapter.h"
#include "listcontrol/paint/colours.h"
#include "listfixture.h"
#include "support/mclistboxaccess.h"

namespace listcontrol {

using namespace listtest;

namespace {

void hover(McListBox& list, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, at, list.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&list, &move);
}

int textWidth(const McListBox& list, const QString& text, bool bold = false) {
    QFont font = list.Font();
    font.setBold(bold);
    return QFontMetrics(font, &inside(list).backImage()).horizontalAdvance(text);
}

// "x" repeated until the text is at least `pixels` wide in the list's font.
QString textOfWidth(const McListBox& list, int pixels) {
    QString text;
    while (textWidth(list, text) < pixels) text += u'x';
    return text;
}

// A list of rows 25 high with the icon column shown (round(25 + 3) = 28
// pixels wide), its outer left edge at `left` on the screen.
std::unique_ptr<McListBox> iconList(const QStringList& items, int left, int width = 160) {
    auto list = makeList({}, QSize(width, 100));
    list->setRowHeight(25);
    list->setShowIcon(true);
    for (const QString& item : items) list->AddItem(item);
    list->Refresh();
    list->move(left, 40);
    list->show();
    return list;
}

QPoint row(int r) {
    return QPoint(80, r * 25 + 12);
}

}  // namespace

TEST(Tooltip, ShownOverAClippedRowAndHiddenOverOneThatFits) {
    auto probe = iconList({}, 20);
    const QString clipped = textOfWidth(*probe, 140);  // 160 - 28 leaves 132
    auto list = iconList({"short", clipped}, 20);
    ASSERT_EQ(inside(*list).state().IconColumnWidth, 28);
    ASSERT_EQ(list->ScaleWidth(), 160);
    ASSERT_FALSE(inside(*list).tipBox()->isVisible());

    hover(*list, row(1));
    const TipBox& tip = *inside(*list).tipBox();
    ASSERT_TRUE(tip.isVisible());
    const QPoint origin = list->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(tip.geometry(),
              QRect(origin.x() + 30, origin.y() + 25 + 3, textWidth(*list, clipped) + 12, 24));
    EXPECT_EQ(inside(*list).state().TipRow, 2);
    // The tooltip colour around black text.
    const QImage& image = tip.surface().image();
    const QColor tooltipBase = platform::toQColor(platform::ColorRef(TranslateColor(0x80000018)));
    EXPECT_EQ(image.pixel(1, 1) & 0xFFFFFF, tooltipBase.rgb() & 0xFFFFFF);
    bool black = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 5; x < image.width(); ++x)
            black = black || (image.pixel(x, y) & 0xFFFFFF) == 0;
    EXPECT_TRUE(black);

    hover(*list, row(0));
    EXPECT_FALSE(tip.isVisible());
    EXPECT_EQ(inside(*list).state().TipRow, -100);
    hover(*list, row(1));
    hover(*list, row(3));  // below the items: nothing to show
    EXPECT_FALSE(tip.isVisible());
}

TEST(Tooltip, TextExactlyAsWideAsTheRoomShows) {
    auto probe = iconList({}, 20);
    const QString text = textOfWidth(*probe, 120);
    const int tw = textWidth(*probe, text);
    for (int extra : {0, 1}) {
        SCOPED_TRACE(extra);
        auto list = iconList({text}, 20, 28 + tw + extra);
        hover(*list, row(0));
        EXPECT_EQ(inside(*list).tipBox()->isVisible(), extra == 0);
    }
}

TEST(Tooltip, FollowsTheRowAndTheItemInIt) {
    // Six items in four rows: the vertical bar narrows the rows; every text
    // is clipped beside the icon column but fits the row, so no horizontal
    // bar changes the pitch of 25.
    auto list = iconList({"a", "b", "c", "d", "e", "f"}, 20, 200);
    const int room = list->ScaleWidth() - inside(*list).state().IconColumnWidth;
    QStringList items;
    for (int i = 0; i < 6; ++i) {
        items << textOfWidth(*list, room + 2 + 3 * i);
        list->setList(i, items[i]);
    }
    list->Refresh();
    ASSERT_EQ(list->ScaleHeight(), 100);
    const TipBox& tip = *inside(*list).tipBox();
    hover(*list, row(0));
    const QRect first = tip.geometry();
    hover(*list, row(0) + QPoint(30, 5));  // along the same row: left as it is
    EXPECT_EQ(tip.geometry(), first);
    hover(*list, row(1));
    EXPECT_EQ(tip.geometry().top(), first.top() + 25);
    EXPECT_EQ(tip.geometry().width(), textWidth(*list, items[1]) + 12);
    // The scroll bar brings item 2 into the row under the pointer: the next
    // move shows that item's text, not the one shown before.
    inside(*list).scroller().SetScrollValue(Qt::Vertical, 1);
    hover(*list, row(1));
    EXPECT_EQ(tip.geometry().width(), textWidth(*list, items[2]) + 12);
}

TEST(Tooltip, BoldRowIsMeasuredBold) {
    auto probe = iconList({}, 20);
    const QString text = textOfWidth(*probe, 140);
    auto list = makeList({}, QSize(160, 100));
    list->setRowHeight(25);
    list->setShowIcon(true);
    list->AddItem(text, -1, -1, true);
    list->Refresh();
    list->move(20, 40);
    list->show();
    hover(*list, row(0));
    ASSERT_NE(textWidth(*list, text, true), textWidth(*list, text));
    EXPECT_EQ(inside(*list).tipBox()->geometry().width(), textWidth(*list, text, true) + 12);
}

TEST(Tooltip, WrapsWhenThePopupWouldLeaveTheScreen) {
    const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
    const QString text = "aaaa aaaa aaaa aaaa aaaa";
    auto list = iconList({text}, 20, 100);
    // The lines are cut where "aaaa aaaa a" would reach the wrapping width:
    // a room of that width + 15 beside the icon column.
    const int iconColumn = inside(*list).state().IconColumnWidth;
    const int room = textWidth(*list, "aaaa aaaa a") + 15;
    // move() places the window's frame; the room counts from the list itself.
    const int frame = list->mapToGlobal(QPoint(0, 0)).x() - list->x();
    list->move(screenWidth - room - iconColumn - frame, 40);
    hover(*list, row(0));
    const TipBox& tip = *inside(*list).tipBox();
    ASSERT_TRUE(tip.isVisible());
    EXPECT_EQ(tip.text(), "aaaa aaaa\r\naaaa aaaa\r\naaaa");
    EXPECT_EQ(tip.geometry().width(), room - 10);
    EXPECT_EQ(tip.geometry().height(),
              3 * QFontMetrics(list->Font(), &inside(*list).backImage()).height() + 10);
}

TEST(Tooltip, ListAtTheScreensRightEdgeMovesThePopupLeft) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    auto probe = iconList({}, 20);
    const QString text = textOfWidth(*probe, 140);
    // The list starts 20 pixels before the right edge: less than no room
    // beside its icon column.
    auto list = iconList({text}, screen.right() + 1 - 20);
    hover(*list, row(0));
    const TipBox& tip = *inside(*list).tipBox();
    ASSERT_TRUE(tip.isVisible());
    EXPECT_EQ(tip.text(), text);  // one line, whole
    EXPECT_EQ(tip.geometry().width(), textWidth(*list, text) + 12);
    EXPECT_EQ(tip.geometry().right(), screen.right());

    // A text wider than the whole screen wraps to the screen's width.
    const QString words = QString("word ").repeated(screen.width() / textWidth(*list, "word ") + 5);
    auto wide = iconList({words}, screen.right() + 1 - 20);
    hover(*wide, row(0));
    const TipBox& wideTip = *inside(*wide).tipBox();
    ASSERT_TRUE(wideTip.isVisible());
    EXPECT_EQ(wideTip.geometry().left(), screen.left());
    EXPECT_EQ(wideTip.geometry().width(), screen.width() - 10);
    const QStringList lines = wideTip.text().split("\r\n");
    EXPECT_GE(lines.size(), 2);
    for (const QString& line : lines) {
        EXPECT_TRUE(line.startsWith("word")) << line.toStdString();
        EXPECT_LT(textWidth(*wide, line), screen.width() - 15);
    }
}

TEST(Tooltip, WheelAndLeaveHideIt) {
    auto probe = iconList({}, 20);
    auto list = iconList({textOfWidth(*probe, 140)}, 20);
    hover(*list, row(0));
    ASSERT_TRUE(inside(*list).tipBox()->isVisible());
    QWheelEvent wheel(QPointF(80, 12), list->mapToGlobal(QPointF(80, 12)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list.get(), &wheel);  // nothing to scroll: hidden all the same
    EXPECT_FALSE(inside(*list).tipBox()->isVisible());
    hover(*list, row(0));
    ASSERT_TRUE(inside(*list).tipBox()->isVisible());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(list.get(), &leave);
    EXPECT_FALSE(inside(*list).tipBox()->isVisible());
}

TEST(WrapText, BreaksBeforeNonWordCharacters) {
    const auto units = [](const QString& t) { return double(t.size()); };
    const struct {
        const char* text;
        double width;
        QStringList lines;
    } cases[] = {
        {"hello world", 20, {"hello world"}},
        {"aaaa bbbb cc dd", 6, {"aaaa", "bbbb", "cc", "dd"}},
        {"foo-bar", 6, {"foo", "-bar"}},
        {"abcdefgh", 4, {"abc", "def", "gh"}},  // a word longer than the width is cut
        {"ab\r\ncd ef", 20, {"abcd ef"}},       // line breaks go, the sides join
        {"   ", 20, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WrapText(c.text, c.width, true, units), c.lines);
    }
    EXPECT_TRUE(IsWordChar(u'A') && IsWordChar(u'z') && IsWordChar(u'_'));
    for (QChar ch : {u'1', u' ', u'-', u'\u00e9'}) EXPECT_FALSE(IsWordChar(ch));
}

}  // namespace listcontrol

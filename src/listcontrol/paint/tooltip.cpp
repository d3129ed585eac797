// The tooltip popup of McListBox: the box itself, line wrapping, and
// McListBox::showTip, which shows, moves or hides it as the pointer moves.
#include "listcontrol/paint/tooltip.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <cmath>

#include "listcontrol/items/mclistbox_p.h"
#include "listcontrol/paint/colours.h"

namespace listcontrol {

namespace {

int roundEven(double v) {
    return int(std::nearbyint(v));
}

// Leading and trailing spaces only; other white space stays.
QString trimSpaces(const QString& s) {
    qsizetype from = 0, to = s.size();
    while (from < to && s[from] == u' ') ++from;
    while (to > from && s[to - 1] == u' ') --to;
    return s.mid(from, to - from);
}

// A wrapped popup narrower than this holds a few characters a line at best.
constexpr int kMinWrapWidth = 40;

// The screen the popup goes on: the one that holds the pointer, which is over
// the list; else the list's own.
QRect tipScreenArea(const QWidget& list, const QRect& outer) {
    const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen || !screen->geometry().intersects(outer)) screen = list.screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

// Window positions are kept in twips, 15 to the pixel; a position computed in
// fractions of a pixel is cut down to whole twips before it becomes pixels.
constexpr double kTwipsPerPixel = 15;
int throughTwips(double pixels) {
    return roundEven(std::floor(pixels * kTwipsPerPixel) / kTwipsPerPixel);
}

}  // namespace

TipBox::TipBox(QWidget* list)
    : QWidget(list, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                        Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus),
      // The list's fill colour when the box is made: the tooltip background.
      background_(platform::ColorRef(TranslateColor(0x80000018)) & 0xFFFFFF) {
    setObjectName(QStringLiteral("PicComplete"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setEnabled(false);
    surface_.setPenColor(0x000000);
    surface_.Clear(background_);
}

void TipBox::place(const QRect& outer) {
    const QRect r(outer.topLeft(), outer.size().expandedTo(QSize(1, 1)));
    setGeometry(r);
    surface_.setDevicePixelRatio(devicePixelRatioF());
    surface_.resize(r.size().shrunkBy(QMargins(1, 1, 1, 1)).expandedTo(QSize(0, 0)));
    update();
}

void TipBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.drawImage(1, 1, surface_.image());
}

bool IsWordChar(QChar ch) {
    const char16_t c = ch.unicode();
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

QStringList WrapText(const QString& text, double maxWidth, bool removeLineBreaks,
                     const std::function<double(const QString&)>& textWidth) {
    QString s = text;
    if (removeLineBreaks) s.remove(QStringLiteral("\r\n"));
    QStringList lines;
    QString line;
    qsizetype brk = 0;   // length of `line` before the last place it may break
    qsizetype used = 0;  // characters of s already given to earlier lines
    for (qsizetype j = 1; j <= s.size(); ++j) {
        const QChar ch = s[j - 1];
        if (!IsWordChar(ch)) brk = j - used - 1;
        if (textWidth(line + ch) >= maxWidth) {
            if (brk == 0) brk = j - used - 1;  // no place to break: cut the word
            lines << trimSpaces(line.left(brk));
            line = line.mid(brk);
            used += brk;
            brk = 0;
        }
        line += ch;
    }
    const QString last = trimSpaces(line);
    if (!last.isEmpty()) lines << last;
    return lines;
}

// --- McListBox ---

void McListBoxPrivate::createTipBox() {
    if (!tipBox_) tipBox_ = new TipBox(q);
}

void McListBoxPrivate::hideTip() {
    if (tipBox_) tipBox_->hide();
    state_.TipRow = -100;
    tipItem_ = -1;
}

void McListBoxPrivate::showTip(int row) {
    if (!tipBox_) return;  // no set-up yet: nothing to show
    ListState& s = state_;
    const int item = scroll_->ScrollValue(Qt::Vertical) + row - 1;
    const bool exists = item >= 0 && item < store_.count();
    QString text = exists ? store_.text(item).toString() : QString();
    s.RowOriginX = -scroll_->ScrollValue(Qt::Horizontal);
    if (s.treeMode()) q->CheckItem(text, s.RowOriginX, -1);
    surface_.setBold(exists && ItemStore::piece(store_.entry(item), 2) == u"True");
    const int tw = surface_.TextWidth(text);
    if (q->ScaleWidth() - s.IconColumnWidth - s.RowOriginX > tw) {
        hideTip();  // the text fits (a missing item has none)
        return;
    }
    // The same row keeps the popup as it is, unless the list scrolled another
    // item into that row since: then it shows the new item's text.
    if (row == s.TipRow && item == tipItem_) return;

    const double pitch = rowPitch();
    int marginTop = roundEven((pitch - textHeightOfA()) / 2 - 2);
    const QRect rc(q->mapToGlobal(QPoint(0, 0)), q->size());  // border included
    const QRect area = tipScreenArea(*q, rc);
    const int areaRight = area.x() + area.width();
    int room = areaRight - (rc.left() + s.IconColumnWidth);
    int left = rc.left() + s.IconColumnWidth + s.RowOriginX + 2;
    const int top = throughTwips((row - 1) * pitch + rc.top() + 3);
    bool wrap = room < tw;
    if (wrap && room - 15 < kMinWrapWidth) {
        // The list reaches (nearly) to the screen's right edge, or past it:
        // wrapping into what is left would give a line per character, or
        // none. The popup moves left instead: on one line ending at the right
        // edge, or wrapped to the whole screen width when even that is short.
        if (tw + 12 <= area.width()) {
            wrap = false;
            left = areaRight - (tw + 12);
        } else {
            room = area.width();
            left = area.x();
        }
    }

    QString shown = text;
    QRect outer;
    if (wrap) {
        const QStringList lines = WrapText(
            text, room - 15, true, [this](const QString& t) { return surface_.TextWidth(t); });
        shown = lines.join(QStringLiteral("\r\n"));
        const int h = surface_.TextHeight(shown);
        marginTop = h >= pitch ? 5 : roundEven((pitch - h) / 2 - 2);
        outer = QRect(left, top, room - 10, h + 10);
    } else {
        outer = QRect(left, top, tw + 12, roundEven(pitch - 1));
    }

    tipBox_->place(outer);
    platform::Surface& tip = tipBox_->surface();
    tip.setFont(surface_.Font());  // the list's font, bold as the row is
    tip.Clear(tipBox_->background());
    tip.setPenColor(0x000000);
    tip.drawText(shown, 5, marginTop, tip.width(), tip.height(), platform::kTextLeft);
    tipBox_->setText(shown);
    tipBox_->raise();
    tipBox_->show();
    s.TipRow = row;
    tipItem_ = item;
}

}  // namespace listcontrol

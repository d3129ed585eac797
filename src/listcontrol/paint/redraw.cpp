// McListBox::Redraw: paints the visible rows into the back image, then sets
// up the horizontal bar from the widest text it met.
#include <cmath>
#include <exception>
#include <stdexcept>

#include "listcontrol/files/drives.h"
#include "listcontrol/files/folders.h"
#include "listcontrol/items/mclistbox_p.h"
#include "listcontrol/paint/colours.h"
#include "listcontrol/paint/gradient.h"
#include "platform/imagesource.h"

namespace listcontrol {

namespace {

// Halves to the even neighbour, as the platform's rounding does.
int roundEven(double v) {
    return int(std::nearbyint(v));
}

// RGB for the surface; a colour that cannot be translated draws white.
platform::ColorRef rgb(OleColor colour) {
    return platform::ColorRef(TranslateColor(colour)) & 0xFFFFFF;
}

struct SelectionColours {
    OleColor frame;
    OleColor current;
    OleColor other;
};

SelectionColours selectionColours(const ListState& s) {
    if (s.SelectionStyle != 1) return {s.SelColor, s.SelColor, s.SelColor};
    const OleColor black = 0x000000, white = 0xFFFFFF;
    const OleColor frame = BlendColor(s.SelColor, black, 250);
    if (s.HasFocus) {
        return {frame, BlendColor(s.SelColor, white, 150), BlendColor(s.SelColor, white, 100)};
    }
    const OleColor unfocused = BlendColor(s.SelColor, white, 75);
    return {frame, unfocused, unfocused};
}

// The icon piece as painting reads it. A piece that is not a number (text that
// itself contains the item separator) paints as no icon: an item's text must
// not be able to stop the whole list from painting.
int paintedIcon(const QString& entry) {
    try {
        return parseIconPiece(ItemStore::piece(entry, 1));
    } catch (const McListBoxError&) {
        return -1;
    }
}

}  // namespace

void McListBox::Redraw() {
    // The surface would draw its background picture again on Resize and Clear:
    // forget it first, so a picture changed or removed since the last paint
    // leaves nothing behind. The current one is set again below.
    d->surface_.setBackgroundPicture(platform::Picture());
    // At the resolution of the screen the list is on now.
    d->surface_.setDevicePixelRatio(devicePixelRatioF());
    d->surface_.resize(d->innerRect().size());
    d->surface_.Clear(rgb(d->state_.BackColor));
    d->state_.IconColumnWidth = 0;
    d->clampListIndex();
    try {
        d->paintRows();
    } catch (const std::exception&) {
        // A failure ends the paint where it happened: the rows drawn so far stay
        // in the back image, the horizontal range and the show are skipped.
        return;
    }
    update();
    // The horizontal range may have shown or hidden its bar, which changes
    // the inner area: the rows, the pitch and the back image follow at once,
    // so hit testing and the next paint agree with what is on screen.
    d->followInnerSize();
    // Every change a user can see ends in a repaint: tell assistive technology.
    d->accessWatch_.notify(*this);
}

void McListBoxPrivate::paintRows() {
    ListState& s = state_;
    const double scaleWidth = surface_.width();
    const double scaleHeight = surface_.height();
    const int first = scroll_->ScrollValue(Qt::Vertical);
    const double pitch = scaleHeight / s.VisibleRows;
    if (s.ShowIcon) s.IconColumnWidth = roundEven(pitch + 3);

    // A designer shows one selected sample row in an empty plain list.
    if (!userMode_ && s.plainList() && store_.count() == 0) {
        store_.append(ItemStore::encode(QStringLiteral("McListBox"), -1, false));
        addToSelection(0);
    }
    const int last = std::min(first + s.VisibleRows, store_.count() - 1);

    surface_.setBackgroundPicture(s.Picture);
    if (s.BackGradient != 0) {
        DrawGradient(surface_, 0, 0, roundEven(scaleWidth), roundEven(scaleHeight), s.BackColor,
                     s.BackGradientCol, s.BackGradient, true);
    }
    const SelectionColours sel = selectionColours(s);

    s.ContentRight = 0;
    int lastTop = -1;
    for (int i = first; i <= last; ++i) {
        const QString& entry = store_.entry(i);
        QString text = store_.text(i).toString();
        const int icon = paintedIcon(entry);
        const bool selected = selectionPosition(i) > 0;
        const int top = roundEven((i - first) * pitch);
        lastTop = top;
        s.RowOriginX = -scroll_->ScrollValue(Qt::Horizontal);
        const bool treeMode = s.treeMode();
        const ListMode mode = s.mode();
        const QString fullText = text;
        if (treeMode) q->CheckItem(text, s.RowOriginX, top);

        platform::Picture picture;
        if (s.ShowIcon) {
            if (mode == ListMode::Plain && icon != -1) {
                if (!images_) throw std::runtime_error("no image list for an item icon");
                // A strip destroyed since it was set leaves the row without
                // its icon; the row itself still paints.
                if (!imagesAlive_.expired()) picture = images_->ListImages(icon);
            } else if (mode == ListMode::Drives || treeMode) {
                picture = q->IconForPath(fullText);
            } else if (mode == ListMode::Folders || mode == ListMode::Files) {
                // As the listing does: a Path read from saved settings may lack
                // its final "/", and an empty one lists "/".
                picture = q->IconForPath(withSeparator(s.Path) + text);
            }
        }
        const bool bold = ItemStore::piece(entry, 2) == u"True";
        // A drive's row (no tree indent) reads its caption, then its root.
        if ((mode == ListMode::Drives || treeMode) &&
            s.RowOriginX == -scroll_->ScrollValue(Qt::Horizontal)) {
            text = DriveCaption(withSeparator(text)) + QStringLiteral(" (") + text + u')';
        }

        if (!selected) {
            if (treeMode && s.IconFocus) {
                surface_.setPenColor(rgb(0x80000011));
                surface_.setFillColor(rgb(s.BackColor));
                surface_.Rectangle(s.RowOriginX + 1, top + 1, roundEven(s.RowOriginX + pitch),
                                   roundEven(top + pitch));
            }
            surface_.setPenColor(rgb(s.ForeColor));
        } else {
            if (s.SelGradient != 0) {
                if (s.FullRowSelect) {
                    DrawGradient(surface_, s.RowOriginX, top + 1, roundEven(scaleWidth),
                                 roundEven(pitch), s.SelColor, s.SelGradientCol, s.SelGradient,
                                 true);
                } else {
                    DrawGradient(surface_, s.RowOriginX + s.IconColumnWidth, top + 1,
                                 roundEven(scaleWidth - s.IconColumnWidth), roundEven(pitch),
                                 s.SelColor, s.SelGradientCol, s.SelGradient, true);
                }
            } else {
                surface_.setPenColor(rgb(sel.frame));
                surface_.setFillColor(rgb(i == s.ListIndex ? sel.current : sel.other));
                const int left =
                    s.FullRowSelect ? s.RowOriginX + 1 : s.RowOriginX + s.IconColumnWidth + 1;
                surface_.Rectangle(left, top + 1, roundEven(scaleWidth), roundEven(top + pitch));
            }
            if (s.IconFocus && !s.FullRowSelect && s.ShowIcon && s.HasFocus) {
                surface_.setPenColor(0x000000);
                surface_.DrawFocusRect(s.RowOriginX + 1, top + 1, roundEven(s.RowOriginX + pitch),
                                       roundEven(top + pitch));
            }
            surface_.setPenColor(rgb(s.SelForeColor));
        }

        surface_.setBold(bold);
        drawRowText(text, s.RowOriginX + s.IconColumnWidth, top + 1);
        const int textRight = surface_.TextWidth(text) + s.RowOriginX;
        if (textRight > s.ContentRight) s.ContentRight = textRight;

        if (s.ShowIcon && (mode != ListMode::Plain || icon != -1)) {
            drawItemIcon(picture, s.RowOriginX + 2, top + 2, roundEven(pitch - 4),
                         roundEven(pitch - 4));
        }
        if (s.GridLines) surface_.Line(0, top, scaleWidth, top, rgb(s.GridColor));
        if (i == s.ListIndex && s.FocusRectangle) {
            const int left = !s.FullRowSelect && s.ShowIcon ? s.RowOriginX + s.IconColumnWidth
                                                            : s.RowOriginX - 1;
            surface_.setPenColor(0x000000);
            surface_.DrawFocusRect(left, top, roundEven(scaleWidth + 1),
                                   roundEven(top + pitch + 1));
        }
    }
    if (s.GridLines) {
        const int y = (lastTop < 0 ? 0 : lastTop) + s.RowHeight;
        surface_.Line(0, y, scaleWidth, y, rgb(s.GridColor));
    }
    configureHorizontalBar();
}

int McListBoxPrivate::textHeightOfA() const {
    return surface_.TextHeight(QStringLiteral("A"));
}

void McListBoxPrivate::drawRowText(const QString& text, int x, int y) {
    const int top = roundEven((state_.RowHeight - textHeightOfA()) / 2.0 + y);
    // TextAlignment holds the text-format flags, passed on as they are.
    surface_.drawText(text, x + 5, top, roundEven(surface_.width()), y + state_.RowHeight,
                      state_.TextAlignment);
}

void McListBoxPrivate::drawItemIcon(const platform::Picture& picture, int x, int y, int width,
                                    int height) {
    if (!state_.StrechIcon) {
        const int pw = picture.size().width();
        const int ph = picture.size().height();
        x = roundEven((width - pw) / 2.0 + x);
        y = roundEven((height - ph) / 2.0 + y);
        width = pw;
        height = ph;
    }
    surface_.drawPicture(picture, x, y, width, height);
}

void McListBox::CheckItem(QString& text, int& shift, int top) {
    const int h = d->state_.RowHeight;
    const platform::ColorRef grey = rgb(0x80000011);
    // Levels are separated by "/" and begin after the drive root of the row.
    const qsizetype start = d->treeLevelStart(text);
    qsizetype from = start;
    while ((from = text.indexOf(u'/', from)) >= 0) {
        if (top != -1) {
            // Each level's guide runs 2 pixels into the next row so the guides join.
            d->surface_.Line(h / 2.0 + shift, top, h / 2.0 + shift, top + h + 2, grey);
        }
        shift += h;
        ++from;
    }
    const qsizetype last = text.lastIndexOf(u'/');
    if (last >= start) text = text.mid(last + 1);
    if (top != -1) {
        d->surface_.Line(shift - h / 2.0, top + h / 2.0, shift, top + h / 2.0, grey);
    }
}

}  // namespace listcontrol

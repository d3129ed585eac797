#include "client/listlook.h"

#include <QImage>

#include "client/logcolours.h"
#include "listcontrol/items/mclistbox.h"

namespace client {

using listcontrol::BlendColor;
using listcontrol::TranslateColor;

namespace {

// `fore`, made readable on everything the names may stand on: each part of
// the picture where one fills the list, else the background colour.
QColor readableOver(QColor fore, const platform::Picture& picture, OleColor back) {
    if (picture.isNull()) return readableOn(fore, fromBgr(quint32(TranslateColor(back))));
    const QImage parts =
        picture.toPixmap().toImage().scaled(8, 8, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (int y = 0; y < parts.height(); ++y)
        for (int x = 0; x < parts.width(); ++x) fore = readableOn(fore, parts.pixelColor(x, y));
    return fore;
}

}  // namespace

ListLook::ListLook(const McListBox& designed)
    : picture_(designed.Picture()),
      back_(designed.BackColor()),
      fore_(designed.ForeColor()),
      grid_(designed.GridColor()) {}

void ListLook::apply(McListBox& list, const QPalette& palette) const {
    const QColor base = palette.color(QPalette::Active, QPalette::Base);
    const bool dark = base.lightness() < 128;
    const platform::Picture picture = dark ? platform::Picture() : picture_;
    // The colour itself, not the system colour that names it: that one is
    // the application's, and the window may have a palette of its own.
    const OleColor back = dark ? toBgr(base) : back_;
    const QColor fore = readableOver(fromBgr(quint32(TranslateColor(fore_))), picture, back);
    list.setPicture(picture);
    list.setBackColor(back);
    list.setForeColor(toBgr(fore));
    // Grid lines are a quiet guide: the design's on light, a step from the
    // background towards the names on dark.
    list.setGridColor(dark ? BlendColor(toBgr(fore), toBgr(base), 64) : grid_);
}

}  // namespace client

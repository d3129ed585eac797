// Small fixtures for the list control's tests: a list of a known inner size,
// an image strip with solid pictures, pixel reading on the back image.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QStringList>
#include <initializer_list>
#include <memory>

#include "imagestrip/mcimagelist.h"
#include "listcontrol/items/mclistbox.h"
#include "support/mclistboxaccess.h"

namespace listcontrol {

namespace listtest {

// A list without frame whose bars hide when idle, so the inner area is the
// whole widget until a bar is needed: 200 x 100 unless told otherwise.
inline std::unique_ptr<McListBox> makeList(std::initializer_list<const char*> items,
                                           QSize size = QSize(200, 100)) {
    auto list = std::make_unique<McListBox>();
    list->setBorderStyle(0);
    list->setAutoHideScrollBars(true);
    list->setAutoRefresh(false);
    for (const char* item : items) list->AddItem(item);
    list->resize(size);
    list->Refresh();
    return list;
}

// The texts of the items, in the list's order.
inline QStringList texts(const McListBox& list) {
    QStringList out;
    for (int i = 0; i < list.ListCount(); ++i) out << list.List(i);
    return out;
}

// The items as the store holds them (text, icon and bold flag in one string),
// in the list's order.
inline QStringList entries(const McListBox& list) {
    QStringList out;
    for (int i = 0; i < list.ListCount(); ++i)
        out << ItemStore::encode(list.List(i), list.ListIcon(i), list.ListBold(i));
    return out;
}

inline platform::Picture solidPicture(QColor colour, int side) {
    QPixmap pixmap(side, side);
    pixmap.fill(colour);
    return platform::Picture::fromPixmap(pixmap);
}

inline QRgb pixel(const McListBox& list, int x, int y) {
    return inside(list).backImage().pixel(x, y) & 0xFFFFFF;
}

inline QRgb rgbOf(int r, int g, int b) {
    return QRgb((r << 16) | (g << 8) | b);
}

// Whether any pixel of the rectangle differs from `background`.
inline bool anyInk(const McListBox& list, QRect area, QRgb background) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (pixel(list, x, y) != background) return true;
        }
    }
    return false;
}

}  // namespace listtest

}  // namespace listcontrol

// A picture object: a bitmap or an icon, with its kind and its size in pixels.
//
// The size is in logical pixels, the ones windows lay out with. A bitmap drawn for a screen of
// twice the density (an "@2x" file) holds twice as many device pixels each way and has the size
// of its 1x form, so a list lays it out as it would the 1x picture and draws it sharper.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <memory>

namespace platform {

class Picture {
public:
    enum class Kind { None, Bitmap, Icon };

    Picture() = default;  // no picture
    static Picture fromPixmap(const QPixmap& pixmap);
    static Picture fromIcon(const QIcon& icon, QSize size);
    // A bitmap read from an image file or a ":/..." resource; a null picture when
    // the file is missing or unreadable. The picture remembers where it came from.
    // Where an "@2x" file lies beside it and a screen is of higher density, that
    // file is read instead (platform/pixmapfile.h); the source stays `path`.
    static Picture fromFile(const QString& path);

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::None; }
    QSize size() const { return size_; }
    // The file the picture was read from, empty for a picture made in memory. A
    // window design refers to such a picture by this path instead of embedding it.
    QString source() const { return source_; }

    // The picture at `size` device pixels: a bitmap is scaled smoothly from all
    // the pixels it holds, an icon picks its best rendering for that size. A null
    // picture gives a null pixmap. The last scaling of a bitmap is kept, shared by
    // every copy of the picture: a list draws the same icon into cells of one
    // size row after row.
    QPixmap toPixmap(QSize size) const;
    // The picture as it is: a bitmap with all its pixels and its device pixel
    // ratio (so it covers size() when drawn), an icon at size().
    QPixmap toPixmap() const;

    // Same kind, size and pixels; where a picture came from does not matter.
    bool operator==(const Picture& other) const;

private:
    Kind kind_ = Kind::None;
    QSize size_;
    QPixmap pixmap_;
    QIcon icon_;
    QString source_;
    struct Scaled {
        QSize size;
        QPixmap pixmap;
    };
    std::shared_ptr<Scaled> scaled_;
};

}  // namespace platform

// A picture object: a bitmap or an icon, with its kind and its size in pixels.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace platform {

class Picture {
public:
    enum class Kind { None, Bitmap, Icon };

    Picture() = default;  // no picture
    static Picture fromPixmap(const QPixmap& pixmap);
    static Picture fromIcon(const QIcon& icon, QSize size);

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::None; }
    QSize size() const { return size_; }

    // The picture at `size`: a bitmap is scaled smoothly, an icon picks its best
    // rendering for that size. A null picture gives a null pixmap.
    QPixmap toPixmap(QSize size) const;
    // The picture at its own size.
    QPixmap toPixmap() const { return toPixmap(size_); }

    bool operator==(const Picture& other) const;

private:
    Kind kind_ = Kind::None;
    QSize size_;
    QPixmap pixmap_;
    QIcon icon_;
};

}  // namespace platform

// McImageList: an ordered strip of pictures, numbered from 0, that a list control
// takes its item icons from. Edited and drawn at design time, invisible at run time.
#pragma once

#include <QImage>
#include <QWidget>
#include <vector>

#include "platform/imagesource.h"
#include "platform/picture.h"
#include "platform/propertybag.h"
#include "platform/surface.h"

namespace imagestrip {

class McImageList : public QWidget, public platform::ImageSource {
    Q_OBJECT

public:
    // `userMode` false is design mode: the control draws its pictures side by
    // side, each numbered, the current one framed. In user mode (run time) it
    // draws nothing and stays hidden whatever its window shows.
    explicit McImageList(QWidget* parent = nullptr, bool userMode = true);

    // The picture numbered `index`. Throws std::out_of_range outside 0 to
    // ImageCount() - 1; the setter then leaves the strip unchanged.
    platform::Picture ListImages(int index) const override;
    void setListImages(int index, const platform::Picture& picture);

    // The number of pictures. Writing it is accepted and ignored: the count
    // follows from the pictures.
    int ImageCount() const { return int(pictures_.size()); }
    void setImageCount(int) {}

    // The picture numbered CurrentImage(). Reading an empty strip gives no picture
    // and leaves the strip one empty slot long. Writing throws std::out_of_range
    // when CurrentImage() lies outside the strip, and then changes nothing.
    platform::Picture Image();
    void setImage(const platform::Picture& picture);

    // Writing clamps to 0 .. ImageCount() - 1, which is -1 for an empty strip.
    // Loaded designs may hold any number here: ReadProperties does not clamp.
    int CurrentImage() const { return currentImage_; }
    void setCurrentImage(int value);

    // The three action properties below are written as calls; reading them gives
    // their fixed values (no picture, false, -1).
    platform::Picture AddNewImage() const { return {}; }
    // Appends the picture and makes it current.
    void AddNewImage(const platform::Picture& picture);
    bool RemoveImage() const { return false; }
    // With true, removes the current picture; the next one becomes current.
    // Throws std::out_of_range when CurrentImage() lies outside the strip.
    void RemoveImage(bool remove);
    int MoveImageTo() const { return -1; }
    // Swaps the current picture with picture `target` (limited to the last);
    // CurrentImage() keeps its number. Throws std::out_of_range for a negative
    // target or a CurrentImage() outside the strip, changing nothing.
    void MoveImageTo(int target);

    // Steps CurrentImage() forward (`up`) or back, wrapping around, and gives the
    // new current picture. Throws std::out_of_range on an empty strip.
    platform::Picture CyclePic(bool up);

    // The host's calls: a newly placed control, one created from its saved
    // settings, and saving them. ReadProperties stops quietly at the first value
    // it cannot read and keeps what it read so far. WriteProperties writes into
    // the bag as given: hand it an empty bag to get exactly the strip's names.
    void InitProperties();
    void ReadProperties(const platform::PropertyBag& bag);
    void WriteProperties(platform::PropertyBag& bag) const;

    bool userMode() const { return userMode_; }
    // The design-time drawing; empty in user mode.
    const QImage& backImage() const { return surface_.image(); }

    void setVisible(bool visible) override;

signals:
    // A saved property changed, so the window's design needs saving again.
    void PropertyChanged(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void checkIndex(int index) const;
    void Redraw();

    std::vector<platform::Picture> pictures_;
    int currentImage_ = 0;
    const bool userMode_;
    platform::Surface surface_;
};

}  // namespace imagestrip

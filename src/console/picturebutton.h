// A title button drawn as a picture: the close, minimise and about buttons of
// the borderless console.
#pragma once

#include <QPixmap>

#include "console/clicklabel.h"

namespace console {

// Shows its normal picture, and its pressed picture from a press until the
// release, whichever mouse button and wherever the release happens (the
// button holds the mouse from the press). A left press and release inside it
// is a click, emitted after the normal picture is back.
class PictureButton : public ClickLabel {
    Q_OBJECT
public:
    PictureButton(const QPixmap& normal, const QPixmap& pressed, QWidget* parent = nullptr);

    // The picture shown now: one of the two given, shared with them.
    const QPixmap& Picture() const { return picture_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void showPicture(const QPixmap& picture);

    QPixmap normal_;
    QPixmap pressed_;
    QPixmap picture_;
};

}  // namespace console

// Aboutfrm: the skinned window about the program, opened by the console's
// about button.
#pragma once

#include <QPixmap>
#include <QWidget>

namespace console {

class BackgroundDrag;
class ClickLabel;

// A borderless 429 x 274 picture that carries all its text; it is moved by
// dragging its background (following the pointer at once) and hidden, not
// closed, by its close picture and its Close button. It keeps its state and
// position while hidden.
class Aboutfrm : public QWidget {
    Q_OBJECT
public:
    // Centred on the screen: the window is made at its first showing.
    explicit Aboutfrm(QWidget* parent = nullptr);

    // The controls, named as on the window's design.
    ClickLabel* CrossBtn = nullptr;  // the close picture at the top right
    ClickLabel* cmdHide = nullptr;   // click area of the Close button in the picture
    BackgroundDrag* drag = nullptr;  // its Timer1 ticks every millisecond

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap background_;
};

// Shows `window` if it is hidden, and brings it to the front either way.
void showInFront(QWidget* window);

}  // namespace console

// frmAboutProgrammer: the credits window, opened by the console's about
// button over the about window.
#pragma once

#include <QWidget>

namespace console {

class ClickLabel;

// A plain yellow window with a title bar: a banner with the caption, a
// picture of the team, an olive rule and four credit lines. A click on its
// background, its picture or a credit line hides it (it keeps its state and
// position); closing it through the title bar destroys it, and the console
// makes a new one on the next click of its about button.
class frmAboutProgrammer : public QWidget {
    Q_OBJECT
public:
    explicit frmAboutProgrammer(QWidget* parent = nullptr);

    // The controls, named as on the window's design.
    ClickLabel* Image2 = nullptr;  // the banner
    ClickLabel* Label1 = nullptr;  // the caption over the banner
    ClickLabel* Image1 = nullptr;  // the team picture
    ClickLabel* lblLabel[4] = {};  // the credit lines

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};

}  // namespace console

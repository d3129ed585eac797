// A label that reacts to clicks: the transparent click areas laid over the
// skin's painted buttons, and the "Send to All" caption.
#pragma once

#include <QLabel>

namespace console {

class ClickLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickLabel(QWidget* parent = nullptr) : QLabel(parent) {}

signals:
    void clicked();

protected:
    // A click is a press and a release of the left button inside the label.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};

}  // namespace console

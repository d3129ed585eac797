// The popup that shows a list row's whole text when the row clips it, and the
// line wrapping it uses when even the popup would run off the screen.
#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>

#include "platform/surface.h"

namespace listcontrol {

// A floating window above all others, without caption or taskbar entry, with
// a one-pixel black border, that takes no mouse or keyboard input. The list
// control places it over a row and draws the text into its surface, the area
// inside the border. Created hidden, as a child object of the list, so it
// goes when the list goes.
class TipBox : public QWidget {
public:
    explicit TipBox(QWidget* list);

    platform::Surface& surface() { return surface_; }
    const platform::Surface& surface() const { return surface_; }
    // The tooltip background colour the box was created with.
    platform::ColorRef background() const { return background_; }

    // Moves the box to `outer` (screen pixels, border included; at least one
    // pixel each way) and gives the surface the size inside the border.
    void place(const QRect& outer);

    // The text last drawn into the box, its lines joined by CR LF.
    const QString& text() const { return text_; }
    void setText(const QString& text) { text_ = text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    platform::Surface surface_;
    platform::ColorRef background_;
    QString text_;
};

// True for A to Z, a to z and "_". A line may break before any other
// character: digits, spaces, punctuation and letters outside A to Z alike.
bool IsWordChar(QChar ch);

// Splits `text` into lines each measured (by `textWidth`) below maxWidth. A
// line breaks before the last non-word character since the previous break,
// or inside a word that alone reaches the width; spaces at a break vanish.
// removeLineBreaks deletes every CR LF first, joining the text around it.
QStringList WrapText(const QString& text, double maxWidth, bool removeLineBreaks,
                     const std::function<double(const QString&)>& textWidth);

}  // namespace listcontrol

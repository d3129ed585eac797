// The colours of the chat client's log, fitted to the palette it is shown on.
#pragma once

#include <QColor>
#include <QPalette>

namespace client {

// WCAG's contrast ratio of two colours, from 1 (the same) to 21 (black on
// white); 4.5 is the least it asks of ordinary text.
double contrastRatio(const QColor& a, const QColor& b);

// `wanted` where it reaches `minRatio` against `background`; otherwise the
// same hue and saturation made lighter or darker (away from the background)
// just far enough to reach it. Against any background, black or white
// reaches 4.5, so a colour is always found for that.
QColor readableOn(const QColor& wanted, const QColor& background, double minRatio = 4.5);

// Each colour as the rich text box takes it, 0x00BBGGRR. On a light palette
// they are the console's own where those read well; on a dark one the same
// hues, lighter; the chat text is the palette's text colour.
struct LogColours {
    quint32 text = 0;     // the text of a chat line
    quint32 server = 0;   // the server's own name (the console's navy)
    quint32 name = 0;     // every other user's name (the console's maroon)
    quint32 joined = 0;   // "has joined the room.", "Connected to" (green)
    quint32 left = 0;     // "has left the room.", the time, "Disconnected" (grey)
    quint32 problem = 0;  // connections lost or refused (the names' maroon)
    quint32 mention = 0;  // a message meant for the user (orange-brown)
    quint32 marker = 0;   // the "new messages" marker (teal)

    // The colours for text drawn on the palette's base colour.
    static LogColours forPalette(const QPalette& palette);
};

// 0x00BBGGRR, as the log's writers take colours, and back.
quint32 toBgr(const QColor& colour);
QColor fromBgr(quint32 colour);

}  // namespace client

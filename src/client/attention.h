// When an arriving chat message asks for the user's attention, and how much.
#pragma once

#include <QString>
#include <deque>

namespace client {

// Whether `text` names `name` as a word of its own: letters compared without
// regard to case, and no letter or digit right before or after it ("Ann,"
// and "@ann" do, "Annabel" does not).
bool mentions(const QString& text, const QString& name);

// The server sends every message back to its sender as well. This tells the
// echo of what this client sent from a message of someone else who joined
// under the same name: the server relays one connection's messages in order,
// so the next echo is the oldest message sent and not yet seen back.
class OwnEchoes {
public:
    // A message went out with `text` (as the wire will carry it).
    void sent(const QString& text) { pending_.push_back(text); }
    // True, and forgotten, when the message is the echo of one of ours.
    bool takeEcho(const QString& sender, const QString& ownName, const QString& text);
    // A new connection: echoes of the old one will not come.
    void clear() { pending_.clear(); }

private:
    std::deque<QString> pending_;
};

struct Arrival {
    bool own = false;             // our own message, coming back
    bool windowActive = false;    // the user is looking at the window
    bool forMe = false;           // mentions our name or is addressed to us
    bool notificationsOn = true;  // the user's setting
};

struct Response {
    bool highlight = false;    // shown highlighted in the log
    bool countUnread = false;  // counted in the title until the window is active
    bool notify = false;       // a desktop notification and a taskbar alert
    bool urgent = false;       // the notification says it is meant for the user
};

// Our own messages ask for nothing. A message for us is highlighted; while
// the window is not active every message from someone else is counted as
// unread and, with notifications on, notified; a message for us notifies
// even with them off, as urgent.
Response respond(const Arrival& arrival);

}  // namespace client

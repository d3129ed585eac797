#include "client/attention.h"

namespace client {

namespace {

bool wordCharacter(const QString& text, qsizetype at) {
    return at >= 0 && at < text.size() && text[at].isLetterOrNumber();
}

}  // namespace

bool mentions(const QString& text, const QString& name) {
    if (name.isEmpty()) return false;
    for (qsizetype at = text.indexOf(name, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(name, at + 1, Qt::CaseInsensitive)) {
        if (!wordCharacter(text, at - 1) && !wordCharacter(text, at + name.size())) return true;
    }
    return false;
}

bool OwnEchoes::takeEcho(const QString& sender, const QString& ownName, const QString& text) {
    if (sender != ownName) return false;
    // Normally the front one. Should the server ever drop a message of ours,
    // its entry would block every later echo; matching further back skips it.
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if (*it == text) {
            pending_.erase(pending_.begin(), it + 1);
            return true;
        }
    }
    return false;
}

Response respond(const Arrival& arrival) {
    Response r;
    if (arrival.own) return r;
    r.highlight = arrival.forMe;
    if (arrival.windowActive) return r;
    r.countUnread = true;
    r.notify = arrival.notificationsOn || arrival.forMe;
    r.urgent = arrival.forMe;
    return r;
}

}  // namespace client

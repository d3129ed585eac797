// The reference model of one connection's receiving side: what the server must
// hand to its handlers, worked out from the whole byte stream at once, with
// none of the server's buffering. Independent of ChatServer on purpose.
#pragma once

#include <QByteArray>
#include <QList>

namespace fuzz {

struct StreamModel {
    // Longest message accepted, terminator excluded (the server's kMaxMessage).
    qsizetype cap = 0;
    QByteArray piece;            // the message still arriving
    QList<QByteArray> expected;  // complete messages that go to a handler, in order
    bool overflowed = false;     // a message passed the cap: the server must drop the peer

    // Adds an arrival. A message longer than the cap ends the stream there:
    // what came before it is still expected, nothing after it.
    void arrive(const QByteArray& bytes) {
        for (const char byte : bytes) {
            if (overflowed) return;
            if (byte != '\x04') {
                piece += byte;
                continue;
            }
            complete();
        }
        // A message still arriving that is already too long can never be valid.
        if (!overflowed && piece.size() > cap) overflowed = true;
    }

private:
    void complete() {
        if (piece.size() > cap) {
            overflowed = true;
            return;
        }
        // Pieces of three bytes or fewer are skipped; only MSG and CON are handled.
        if (piece.size() > 3 && (piece.startsWith("MSG") || piece.startsWith("CON"))) {
            expected << piece;
        }
        piece.clear();
    }
};

}  // namespace fuzz

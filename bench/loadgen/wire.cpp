// What a worker reads: the chat protocol's messages cut at their terminator, or an IRC
// server's lines, handed to the scenario that waits for them.
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "irc_wire.h"
#include "worker.h"

namespace loadgen {

void Worker::parse(Client& c, const char* data, size_t n) {
    const char* p = data;
    const char* end = data + n;
    const char terminator = o_.irc ? '\n' : kEnd;
    if (!c.in.empty()) {
        auto* e = static_cast<const char*>(memchr(p, terminator, size_t(end - p)));
        if (!e) {
            c.in.append(p, end);
            if (c.in.size() > kMaxIncomplete)
                throw Failure(
                    format("u%d: over 16 MiB from the server without a terminator", c.global));
            return;
        }
        c.in.append(p, e);
        onMessage(c, c.in.data(), c.in.size());
        c.in.clear();
        p = e + 1;
    }
    while (p < end) {
        auto* e = static_cast<const char*>(memchr(p, terminator, size_t(end - p)));
        if (!e) {
            c.in.assign(p, end);
            return;
        }
        onMessage(c, p, size_t(e - p));
        p = e + 1;
    }
}

void Worker::onMessage(Client& c, const char* p, size_t n) {
    if (o_.irc) {
        onIrcLine(c, std::string_view(p, n));
        return;
    }
    if (n < 3) {
        ++other_;
        return;
    }
    std::string_view cmd(p, 3);
    if (cmd == "MSG") {
        ++msgs_;
        // "MSG" STX sender STX text STX addressee: find the text. The fields are a few bytes
        // long, and a plain loop beats calling memchr here, millions of times a second.
        const char* end = p + n;
        const char* text = p + 3;
        for (int seps = 0; seps < 2 && text < end; ++text) seps += *text == kSep;
        if (text >= end) return;
        if (*text == 'R' && !next_seq_.empty()) {
            onRelayed(c, text + 1, end);
        } else if ((*text == 'P' || *text == 'F') && !latency_.empty()) {
            onChat(c, p, text, end);
        } else if (*text == 'B') {
            onRound(c, text);
        }
    } else if (cmd == "LST") {
        onLst(c);
    } else if (cmd == "ENT") {
        ++ents_;
    } else if (cmd == "LEA") {
        ++leas_;
    } else {
        ++other_;
    }
}

// One line from an IRC server. The chat's messages are PRIVMSGs with the same texts as in the
// chat protocol; the end of the names list (366) after a JOIN stands for "LST", another
// client's JOIN for "ENT".
void Worker::onIrcLine(Client& c, std::string_view text) {
    const irc::Line line = irc::Parse(text);
    if (line.command == "PRIVMSG") {
        ++msgs_;
        const std::string_view t = line.trailing;
        if (t.empty()) return;
        if (t[0] == 'R' && !next_seq_.empty())
            onRelayed(c, t.data() + 1, t.data() + t.size());
        else if (t[0] == 'B')
            onRound(c, std::string(t).c_str());
    } else if (line.command == "JOIN") {
        ++ents_;
    } else if (line.command == "366") {
        onLst(c);
    } else if (line.command == "001") {
        if (!c.registered) {
            c.registered = true;
            ++registered_;
        }
    } else if (line.command == "PING") {
        write(c, "PONG :" + std::string(line.trailing) + "\r\n");
    } else if (line.command == "ERROR") {
        server_error_ = std::string(line.trailing);  // the reason, when the server closes
    } else if (line.command.size() == 3 && (line.command[0] == '4' || line.command[0] == '5') &&
               line.command != "422") {
        // An error numeric (nickname in use, cannot send to the channel, ...): the run would
        // not measure what it says; 422 only says that there is no MOTD.
        throw Failure(
            format("u%d: the server answered: %.*s", c.global, int(text.size()), text.data()));
    } else {
        ++other_;
    }
}

void Worker::onLst(Client& c) {
    if (c.joining && !c.got_lst) {
        c.got_lst = true;
        ++lsts_;
        last_lst_ = nowNs();
        if (lsts_ == 1) first_lst_ = last_lst_;
    }
}

}  // namespace loadgen

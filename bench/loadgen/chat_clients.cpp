// chat, the workers' side: every client chats at a steady pace and times its own messages' way
// back; client 0 may flood instead.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "worker.h"

namespace loadgen {

void Worker::chatAtSteadyPace() {
    latency_.assign(kBuckets, 0);
    Ctl start = expect(kStart);
    measure_from_ = start.t[1];
    measure_to_ = start.t[2];
    tolerate_drops_ = true;
    const int flooders = o_.flood != Flood::kNone ? 1 : 0;
    const int paced = o_.clients - flooders;
    // Every paced client sends once per period, their phases spread evenly over it.
    const int64_t period = ns(paced / o_.rate);
    Client* flooder = nullptr;
    for (Client& c : clients_) {
        if (flooders && c.global == 0) {
            flooder = &c;
            flood_message_ = "MSG" + std::string(1, kSep) + "u" + std::to_string(c.global) + kSep +
                             "F" + kSep + "&All" + kEnd;
            continue;
        }
        c.next_send = start.t[0] + period * (c.global - flooders) / paced;
    }
    next_due_ = start.t[0];
    waitUntil(start.t[0]);
    sending_ = true;
    bool stopped = false;
    while (nowNs() < start.t[2] && !stopped) {
        const int64_t now = nowNs();
        if (now >= next_due_) {
            next_due_ = start.t[2];
            for (Client& c : clients_) {
                if (&c == flooder || c.dropped) continue;
                while (c.next_send <= now) {
                    sendChat(c, now);
                    c.next_send += period;
                }
                next_due_ = std::min(next_due_, c.next_send);
            }
        }
        bool can_write = false;
        if (flooder && !flooder->dropped) {
            if (o_.flood == Flood::kShort) {
                topUpFlood(*flooder);
                // Flush stops with bytes left only when the kernel refused them: then the
                // socket's next EPOLLOUT wakes the loop. Otherwise write on at once.
                can_write = !flooder->dropped && flooder->out.empty();
            } else if (!flooder->flood_waiting) {
                sendFlood(*flooder);
            }
        }
        pump(can_write ? nowNs() : next_due_);
        stopped = stopRequested();
    }
    sending_ = false;
    if (flooder && o_.flood == Flood::kShort) {
        // What is still in its own buffer never reached the server.
        flood_sent_ -= flooder->out.size() / flood_message_.size();
        flooder->out.clear();
    }
    // Every paced message sent must come back to its sender (and the long flood's last one):
    // the short flood's echoes are not waited for, its backlog in the server may take long.
    auto outstanding = [&] {
        uint64_t n = 0;
        for (const Client& c : clients_) n += c.chat_sent.size() + (c.flood_waiting ? 1 : 0);
        return n;
    };
    const int64_t drain_deadline = nowNs() + ns(o_.timeout);
    while (!stopped && outstanding() > 0 && nowNs() < drain_deadline) {
        pump(drain_deadline);
        stopped = stopRequested();
    }

    Ctl done;
    done.cmd = kDone;
    done.arg = stopped ? 1 : 0;
    done.t[0] = percentile(0.50);
    done.t[1] = percentile(0.99);
    done.t[2] = percentile(1.0);
    done.n[0] = deliveries_;
    done.n[1] = samples_;
    done.n[2] = outstanding() + lost_;
    done.n[3] = flood_echoes_;
    done.n[4] = chat_sent_;
    done.n[5] = dropped_;
    done.n[6] = flood_sent_;
    done.n[7] = flooder_dropped_ ? 1 : 0;
    report(done);
}

// True once the parent has asked the chat to stop (the server grew past --rss-limit).
bool Worker::stopRequested() {
    for (auto it = inbox_.begin(); it != inbox_.end(); ++it) {
        if (it->cmd == kStop) {
            inbox_.erase(it);
            return true;
        }
    }
    return false;
}

// The short flood: keeps up to kFloodAhead bytes of back-to-back messages in the flooder's own
// buffer and writes them as fast as the kernel takes them. A server that reads every byte it
// is given lets this run as fast as this process can write; one that stops reading the flooder
// leaves the buffer full, and this waits for the socket's next EPOLLOUT.
void Worker::topUpFlood(Client& c) {
    constexpr size_t kFloodAhead = 64 * 1024;
    if (c.out.size() >= kFloodAhead / 2) return;
    while (c.out.size() < kFloodAhead) {
        c.out += flood_message_;
        ++flood_sent_;
    }
    flush(c);
}

void Worker::sendChat(Client& c, int64_t now) {
    char msg[128];
    const int len =
        snprintf(msg, sizeof msg, "MSG%cu%d%cP%llu.a line of chat at a normal pace%c&All%c", kSep,
                 c.global, kSep, static_cast<unsigned long long>(c.chat_seq), kSep, kEnd);
    ++c.chat_seq;
    ++chat_sent_;
    c.chat_sent.push_back(now);
    write(c, std::string_view(msg, size_t(len)));
}

void Worker::sendFlood(Client& c) {
    std::string msg = "MSG" + std::string(1, kSep) + "u" + std::to_string(c.global) + kSep + "F";
    msg.append(size_t(o_.flood_size - 1), 'x');
    msg += kSep;
    msg += "&All";
    msg += kEnd;
    c.flood_waiting = true;
    ++flood_sent_;
    write(c, msg);
}

// A chat or flood message read by client c: p is the whole message, text its text field.
void Worker::onChat(Client& c, const char* p, const char* text, const char* end) {
    ++deliveries_;
    // The sender field is "u<number>", right after "MSG" STX.
    int sender = 0;
    for (const char* q = p + 5; q < end && *q >= '0' && *q <= '9'; ++q)
        sender = sender * 10 + (*q - '0');
    if (sender != c.global) return;
    if (*text == 'F') {
        c.flood_waiting = false;
        ++flood_echoes_;
        return;
    }
    // "P<seq>.": the messages before seq that are still waiting were skipped by the server,
    // and are lost; an older one than the oldest waiting is a repeat, and is ignored.
    uint64_t seq = 0;
    for (const char* q = text + 1; q < end && *q >= '0' && *q <= '9'; ++q)
        seq = seq * 10 + uint64_t(*q - '0');
    uint64_t oldest = c.chat_seq - c.chat_sent.size();
    if (seq < oldest || seq >= c.chat_seq) return;
    for (; oldest < seq; ++oldest) {
        c.chat_sent.pop_front();
        ++lost_;
    }
    const int64_t sent = c.chat_sent.front();
    c.chat_sent.pop_front();
    if (sent < measure_from_ || sent >= measure_to_) return;
    const size_t bucket = std::min(size_t((nowNs() - sent) / kBucketNs), kBuckets - 1);
    ++latency_[bucket];
    ++samples_;
}

int64_t Worker::percentile(double q) const {
    if (samples_ == 0) return 0;
    const uint64_t rank = uint64_t(std::ceil(q * double(samples_)));
    uint64_t seen = 0;
    for (size_t b = 0; b < kBuckets; ++b) {
        seen += latency_[b];
        if (seen >= rank) return int64_t(b + 1) * kBucketNs;  // the bucket's upper edge
    }
    return int64_t(kBuckets) * kBucketNs;
}

}  // namespace loadgen

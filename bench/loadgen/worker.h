// Worker: a slice of the clients, one epoll loop. worker.cpp connects and pumps, wire.cpp
// reads the server's messages, and each scenario's file holds its own steps.
#pragma once

#include <sys/epoll.h>

#include <cerrno>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "control.h"
#include "options.h"

namespace loadgen {

struct Client {
    int fd = -1;
    int global = 0;  // client number across all workers; its name is "u<global>"
    int local = 0;   // index in this worker's table
    bool connecting = false;
    bool connected = false;
    bool joining = false;
    bool got_lst = false;
    bool registered = false;        // irc: the server's welcome (001) came
    int sender = -1;                // relay: this client's sender number, or -1
    uint64_t sent = 0;              // relay: messages this sender queued
    uint64_t acked = 0;             // relay: own messages read back
    int32_t round_seen = -1;        // broadcast: last round read
    int64_t next_send = 0;          // chat: when this client sends its next message
    uint64_t chat_seq = 0;          // chat: messages sent
    std::deque<int64_t> chat_sent;  // chat: when each message not yet read back was sent
    bool flood_waiting = false;     // chat: the flooder's message is not back yet
    bool dropped = false;           // chat: the server closed this connection
    std::string in, out;            // incomplete incoming message; bytes the kernel has not taken
};

class Worker {
public:
    Worker(const Options& o, int number, int first, int count, int ctl)
        : o_(o),
          number_(number),
          first_(first),
          count_(count),
          ctl_(ctl),
          slowest_(o.scenario == "slowest") {}

    int run();

private:
    static constexpr uint64_t kCtlTag = ~uint64_t(0);

    void connect();
    void registerWithServer();
    void startConnect(Client& c);
    void finishConnect(Client& c);
    void join();
    void relay();
    void broadcasts();
    void chatAtSteadyPace();

    void pump(int64_t wake_at);
    void waitUntil(int64_t when) {
        while (nowNs() < when) pump(when);
    }
    // Pumps until done() or the phase deadline; on the deadline throws with what() in the text.
    void waitFor(const std::function<bool()>& done, int64_t deadline,
                 const std::function<std::string()>& what);
    Ctl expect(Cmd cmd);
    void report(Ctl c) { sendCtl(ctl_, c); }

    void read(Client& c, uint32_t events);
    void parse(Client& c, const char* data, size_t n);
    void onMessage(Client& c, const char* p, size_t n);
    void onIrcLine(Client& c, std::string_view line);
    void onLst(Client& c);
    void onRound(Client& c, const char* text);
    void onRelayed(Client& c, const char* text, const char* end);
    // The latency below which a share q of the timed deliveries came (their histogram's).
    int64_t percentile(double q) const;
    void count(Client& c, uint32_t sender, uint32_t seq);
    void write(Client& c, std::string_view bytes);
    void flush(Client& c);
    void topUp(Client& c);
    void countRead(uint32_t sender, uint32_t seq);
    void sendChat(Client& c, int64_t now);
    void sendFlood(Client& c);
    void topUpFlood(Client& c);
    void onChat(Client& c, const char* p, const char* text, const char* end);
    // The server closed c (how: why): ends the run, unless chatting, where it is counted.
    void lose(Client& c, const std::string& why);
    bool stopRequested();

    const Options& o_;
    const int number_, first_, count_, ctl_;
    const bool slowest_;
    int epoll_ = -1;
    std::vector<Client> clients_;
    std::deque<Ctl> inbox_;

    int connected_ = 0, registered_ = 0;
    int joiners_ = 0, lsts_ = 0;
    std::string server_error_;  // irc: the text of the server's last ERROR
    int64_t first_lst_ = 0, last_lst_ = 0, last_byte_ = 0;
    uint64_t ents_ = 0, leas_ = 0, msgs_ = 0, other_ = 0, bytes_in_ = 0;

    // relay
    bool sending_ = false;
    std::vector<uint32_t> next_seq_;  // [client * senders + sender]: next sequence number due
    std::vector<uint32_t> totals_;    // known once sending has stopped
    uint64_t deliveries_ = 0, order_errors_ = 0, complete_pairs_ = 0;
    int64_t complete_at_ = 0;
    // slowest: per sender, a ring of how many local clients read each message in flight, and
    // how many messages all of them have read
    size_t ring_ = 0;
    std::vector<uint32_t> readers_, all_read_;
    std::vector<Client*> local_senders_;

    // chat
    int64_t measure_from_ = 0, measure_to_ = 0, next_due_ = 0;
    std::vector<uint32_t> latency_;  // histogram, kBucketNs wide
    uint64_t samples_ = 0, flood_echoes_ = 0, chat_sent_ = 0, flood_sent_ = 0;
    bool tolerate_drops_ = false;
    uint64_t lost_ = 0;     // messages skipped by the server or out when their client was dropped
    uint64_t dropped_ = 0;  // paced clients the server closed
    bool flooder_dropped_ = false;
    std::string flood_message_;  // --flood short: the one message, sent over and over

    // broadcast
    int32_t round_ = -1;
    int round_readers_ = 0;
    int64_t round_last_ = 0;
};

}  // namespace loadgen

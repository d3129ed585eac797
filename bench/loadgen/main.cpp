// loadgen: many chat clients on loopback, driven at once, to measure a chat server.
//
//   loadgen storm     --clients N [--settle 6]            [common options]
//   loadgen relay     --clients N --senders 10 --seconds S [--window W] [--warmup SEC]
//   loadgen broadcast --clients N [--rounds R] [--join all|sender]
//   loadgen slowest   --clients N --senders 10 --seconds S [--window 16] [--warmup SEC]
//   loadgen chat      --clients N --rate R --seconds S [--flood long|short] [--server-pid PID]
//                     [--rss-limit MIB]
//
// storm:     every client connects, then all join at the same instant; measures the time until
//            every client has its "LST".
// relay:     every client connects and joins; then the senders send chat messages for S seconds,
//            each keeping at most W of its own messages in flight (it sends the next one when it
//            reads one of its own back). Counts the "MSG" every client reads; reports deliveries
//            per second over the measuring window (after the warm-up) and until the last client
//            has read the last message, and checks that every client read every message once,
//            in order.
// broadcast: every client connects and joins (or only the sender, --join sender); one client
//            sends one 40-byte message; measures the time until every client has read it.
//            R rounds, median reported.
// slowest:   the relay, but a sender may have at most W messages that some client, anywhere, has
//            not read yet: the load is set by the slowest reader, not by the sender's own echo.
// chat:      every client chats at a steady pace, R messages per second in all, and measures
//            the time until it reads its own message back (p50, p99, max over the measuring
//            window), and counts those that never come back. Client 0 can flood instead, in a
//            worker process of its own so that its loop never delays the others':
//            --flood long (or 1): --flood-size characters of text per message (60000), the next
//            one as soon as it reads the last back;
//            --flood short: the shortest valid message, 14 bytes ("MSG" STX "u0" STX "F" STX
//            "&All" EOT), written back to back as fast as the server takes them, with up to
//            64 KiB of them ahead in its own buffer; it reads everything the server sends it, so
//            that the server's output cap never drops it, and waits for none of its echoes.
//            With --server-pid, the server's resident memory is sampled every 100 ms (its peak,
//            and VmHWM, are reported) with its page faults and CPU time over the sending window;
//            with --rss-limit, a sample above that many MiB stops the run at once (exit status
//            5), so that a server that grows without bound does not make the machine swap.
//            While chatting, a connection the server closes counts as dropped and its messages
//            still out as lost; it does not end the run.
//
// Common options: --port P (6677), --host 127.0.0.1, --procs P, --per-source M (clients per
// source address, 5000), --source-base B (first source address 127.0.0.B, 2), --timeout SEC
// (longest wait of any phase, 60), --protocol chat|irc (chat).
//
// --protocol irc speaks to a general-purpose IRC server instead, to compare with one: each client
// registers (NICK, USER) while connecting, the join is "JOIN #bench" and its end the server's
// end of the names list (366), a chat message is "PRIVMSG #bench :text". storm, slowest and
// broadcast only: an IRC server does not send a sender its own message, so a sender counts its
// own message as read when it sends it (and it is no delivery), and relay and chat, which wait
// for the sender's echo, cannot run.
//
// With --server-pid, every scenario reports what the server spent while it was measured (the
// storm's joins, the relay's measuring window, the broadcast's rounds): page faults, CPU seconds,
// seconds it was ready to run but waited for a core (other work on the machine), and write
// calls, and for the relays the writes per delivery.
//
// The clients bind to 127.0.0.B, 127.0.0.B+1, ... before connecting, M per address, so ephemeral
// ports never run out; they are spread over worker processes (fork) so that none holds more than
// kMaxPerProcess descriptors. The parent only orchestrates: it tells the workers when to start each
// phase (times on the shared monotonic clock) and gathers what they measured. The last line of
// output is "result key=value ..." for scripts. Exit status: 0 done, 1 error (nothing measured),
// 4 measured but a client missed or reordered messages (chat: lost messages or a client
//
// The sources: main.cpp (this), options (the command line), common (clock, errors, what the
// kernel says about the server), control.h (the parent's and workers' messages), worker and
// wire (a worker's loop and what it reads), parent (the orchestration), and one file per
// scenario: storm.cpp, relay.cpp (relay and slowest), broadcast.cpp, chat_clients.cpp and
// chat_watch.cpp.
#include <signal.h>

#include <cstdio>

#include "options.h"
#include "parent.h"

int main(int argc, char** argv) {
    using namespace loadgen;
    const Options options = parseOptions(argc, argv);
    signal(SIGPIPE, SIG_IGN);
    setvbuf(stdout, nullptr, _IOLBF, 0);
    Parent parent(options);
    try {
        return parent.run();
    } catch (const Failure& e) {
        fprintf(stderr, "loadgen: error: %s\n", e.what());
        killWorkers();
        return 1;
    }
}

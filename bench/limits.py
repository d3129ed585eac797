#!/usr/bin/env python3
"""Many connections against one server: the limits that hold across connections.

    limits.py CASE HOST PORT PID [SECONDS]

Drives one case against the server (or the ideal relay) listening on HOST:PORT, whose process is
PID, and prints one line of key=value pairs: what the server's memory grew by, its page faults
and CPU seconds over the case, how many of the case's connections it closed, and how long a
newcomer's message took to reach another client, measured once the case's load is in place
(p50 and p99 of 20 messages, each sent once the one before arrived).

Cases (every client on loopback, 500 from each of 127.0.1.1, 127.0.1.2, ... unless said; the
newcomers from 127.0.0.2):
  partial   15,000 connections each send 64,990 bytes of a chat message with no end, then keep
            still.
  waiting   4,000 connections each send 64 KiB of 14-byte chat messages at once (they have not
            joined, so the server handles and ignores them), and read everything sent to them.
  address   19,985 connections from 127.0.0.1, none joining.
  reader    one client sends 60,000-byte chat messages as fast as the server takes them and reads
            its own echoes; another reads at 1 MB/s, for SECONDS (default 60). Says whether the
            reader stayed and whether it received everything the sender's echoes show was sent.

Every loop is bounded in count and in time. Run it through limits.sh, which starts the targets.
"""
import selectors
import socket
import sys
import time

SEP, END = b"\x02", b"\x04"


def msg(*fields):
    return SEP.join(fields) + END


def proc_stats(pid):
    """Resident KiB, page faults (minor + major) and CPU seconds of process `pid`."""
    with open(f"/proc/{pid}/status") as f:
        rss = next(int(line.split()[1]) for line in f if line.startswith("VmRSS:"))
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    ticks = 100.0
    return rss, int(fields[7]) + int(fields[9]), (int(fields[11]) + int(fields[12])) / ticks


def connect(host, port, source=None):
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    if source:
        s.bind((source, 0))
    s.connect((host, port))
    return s


def drain(socks, seconds):
    """Reads whatever arrives on `socks` for `seconds`; returns how many were closed."""
    sel = selectors.DefaultSelector()
    for s in socks:
        s.setblocking(False)
        sel.register(s, selectors.EVENT_READ)
    closed = 0
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        for key, _ in sel.select(timeout=0.1):
            try:
                data = key.fileobj.recv(1 << 16)
            except (BlockingIOError, InterruptedError):
                continue
            except OSError:
                data = b""
            if not data:
                sel.unregister(key.fileobj)
                closed += 1
    sel.close()
    return closed


def read_until(s, needle, seconds):
    """Blocking reads until `needle` has arrived; the time it took, or None."""
    start = time.monotonic()
    s.settimeout(0.2)
    got = b""
    while time.monotonic() - start < seconds:
        try:
            data = s.recv(1 << 16)
        except socket.timeout:
            continue
        if not data:
            return None
        got += data
        if needle in got:
            return time.monotonic() - start
    return None


def newcomer_latency(host, port, source=None):
    """Two newcomers join; p50 and p99 in ms of 20 messages from one to the other."""
    a, b = connect(host, port, source), connect(host, port, source)
    a.sendall(msg(b"CON", b"newcomer-a"))
    b.sendall(msg(b"CON", b"newcomer-b"))
    if read_until(b, b"LST", 10) is None:
        return None
    times = []
    for i in range(20):
        text = b"probe-%d" % i
        start = time.monotonic()
        a.sendall(msg(b"MSG", b"newcomer-a", text, b"&All"))
        if read_until(b, text + SEP, 10) is None:
            return None
        times.append((time.monotonic() - start) * 1000)
    a.close()
    b.close()
    times.sort()
    return times[len(times) // 2], times[min(len(times) - 1, int(len(times) * 0.99))]


def open_many(host, port, count, spread=True):
    """`count` connections; with `spread`, 500 from each of 127.0.1.1, 127.0.1.2, ..., as from
    many hosts, so that the limit per address is not what the case measures."""
    socks = []
    for i in range(count):
        source = "127.0.1.%d" % (1 + i // 500) if spread else None
        try:
            socks.append(connect(host, port, source))
        except OSError:
            break
    return socks


def send_each(socks, payload):
    """Sends `payload` on every socket, as much as its kernel buffer takes at once, then reads
    for 5 s; the sockets, and how many of them the server closed."""
    for s in socks:
        s.setblocking(False)
        try:
            s.send(payload)
        except OSError:
            pass
    return socks, drain(socks, 5)


def case_partial(host, port):
    return send_each(open_many(host, port, 15000), b"MSG" + SEP + b"x" + SEP + b"p" * (64990 - 6))


def case_waiting(host, port):
    return send_each(open_many(host, port, 4000), msg(b"MSG", b"abc", b"de", b"fg") * (65536 // 14))


def case_address(host, port):
    socks = open_many(host, port, 19985, spread=False)
    return socks, drain(socks, 3)


class Counter:
    """Counts the echoes of the big message in a stream cut anywhere."""
    MARK = b"t" + SEP + b"&All" + END

    def __init__(self):
        self.count, self.tail = 0, b""

    def feed(self, data):
        joined = self.tail + data
        self.count += joined.count(self.MARK)
        self.tail = joined[-(len(self.MARK) - 1):]


def case_reader(host, port, seconds):
    sender, reader = connect(host, port), connect(host, port)
    sender.sendall(msg(b"CON", b"sender"))
    reader.sendall(msg(b"CON", b"reader"))
    read_until(reader, b"LST", 10)
    read_until(sender, b"LST", 10)
    big = msg(b"MSG", b"sender", b"t" * 60000, b"&All")
    sender.setblocking(False)
    reader.setblocking(False)
    out, echoes, received, reader_open = b"", Counter(), Counter(), True
    rate, allowance, last = 1_000_000, 0.0, time.monotonic()
    end = last + seconds
    while time.monotonic() < end:
        now = time.monotonic()
        allowance = min(allowance + (now - last) * rate, 65536)
        last = now
        if not out:
            out = big
        try:
            out = out[sender.send(out):]
        except BlockingIOError:
            pass
        try:
            echoes.feed(sender.recv(1 << 20))
        except BlockingIOError:
            pass
        if reader_open and allowance >= 4096:
            try:
                data = reader.recv(int(allowance))
                if not data:
                    reader_open = False
                allowance -= len(data)
                received.feed(data)
            except BlockingIOError:
                pass
        time.sleep(0.0005)
    # What was relayed before the end reaches a reader that is still there.
    if reader_open:
        reader.setblocking(True)
        reader.settimeout(1)
        try:
            while received.count < echoes.count:
                data = reader.recv(1 << 20)
                if not data:
                    reader_open = False
                    break
                received.feed(data)
        except socket.timeout:
            pass
    return reader_open, echoes.count, received.count


def main():
    case, host, port, pid = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    seconds = float(sys.argv[5]) if len(sys.argv) > 5 else 60
    rss0, faults0, cpu0 = proc_stats(pid)
    report = {"case": case}
    if case == "reader":
        stayed, echoes, received = case_reader(host, port, seconds)
        report.update(reader_stayed=stayed, sent=echoes, received=received)
    else:
        socks, closed = {"partial": case_partial, "waiting": case_waiting,
                         "address": case_address}[case](host, port)
        report.update(connections=len(socks), closed_by_server=closed)
        source = "127.0.0.2"
        rss1, _, _ = proc_stats(pid)
        latency = newcomer_latency(host, port, source)
        report.update(rss_growth_mib=round((rss1 - rss0) / 1024, 1),
                      newcomer_p50_ms=round(latency[0], 2) if latency else "none",
                      newcomer_p99_ms=round(latency[1], 2) if latency else "none")
        for s in socks:
            s.close()
    rss2, faults2, cpu2 = proc_stats(pid)
    report.update(page_faults=faults2 - faults0, cpu_s=round(cpu2 - cpu0, 2))
    print(" ".join(f"{k}={v}" for k, v in report.items()), flush=True)


if __name__ == "__main__":
    main()

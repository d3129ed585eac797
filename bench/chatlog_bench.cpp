// Cost of the chat log: microseconds per written line, the event loop's own
// work (edits, layout, painting) included, and the memory the log holds once
// it is full, then a flood of very long chat lines (one client sending
// messages of 60,000 characters as fast as they come back): microseconds per
// line and the process's resident memory during the flood.
// Run by hand: build-*/bench/chatlog_bench [lines per case] [flood lines]
#include <malloc.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "chatlog/chatlog.h"
#include "platform/richtextbox.h"

namespace {

const QString kServerName = QStringLiteral("Chat Server");

using platform::RichTextBox;

// Heap bytes in use, in KiB: what the program holds, whatever the allocator
// keeps in reserve.
long heapKiB() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
}

// Resident memory, by default after the allocator has returned what it can;
// untrimmed, what the system sees at this moment.
long residentKiB(bool trimFirst = true) {
    if (trimFirst) malloc_trim(0);
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Every fourth line a presence line, the rest chat lines of a usual length,
// from 3000 different users.
void writeLine(RichTextBox* log, int i) {
    const QString user = QStringLiteral("user%1").arg(i % 3000);
    switch (i % 8) {
        case 0:
            chatlog::LogPresenceLine(log, kServerName, user, true);
            break;
        case 4:
            chatlog::LogPresenceLine(log, kServerName, user, false);
            break;
        case 6:
            chatlog::LogChatLine(log, kServerName, kServerName,
                                 QStringLiteral("Welcome, %1!").arg(user));
            break;
        default:
            chatlog::LogChatLine(
                log, kServerName, user,
                QStringLiteral("Message %1: has anyone seen the printer on the second "
                               "floor working today?")
                    .arg(i));
    }
}

struct Result {
    double perLine;    // microseconds, everything included
    double inWriters;  // microseconds spent inside the writers
};

// Writes `lines` lines, `perTurn` of them in each turn of the event loop.
Result run(RichTextBox* log, int& next, int lines, int perTurn) {
    QElapsedTimer total;
    total.start();
    qint64 writing = 0;
    for (int written = 0; written < lines;) {
        QElapsedTimer w;
        w.start();
        for (int k = 0; k < perTurn && written < lines; ++k, ++written) writeLine(log, next++);
        writing += w.nsecsElapsed();
        QCoreApplication::processEvents();
    }
    log->flush();
    QCoreApplication::processEvents();
    return {total.nsecsElapsed() / 1000.0 / lines, writing / 1000.0 / lines};
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int lines = argc > 1 ? atoi(argv[1]) : 100000;
    const int floodLines = argc > 2 ? atoi(argv[2]) : 20000;

    const long heapBefore = heapKiB();
    const long rssBefore = residentKiB();
    // The console's window and its log, at the console's sizes.
    QWidget window;
    window.resize(631, 496);
    auto* log = new RichTextBox(&window);
    log->setGeometry(11, 83, 451, 337);
    chatlog::keepAtEnd(log);
    window.show();
    QCoreApplication::processEvents();

    std::printf("the log keeps %d lines; %d lines per case\n", RichTextBox::kKeptLines, lines);
    std::printf("%-42s %9s %9s %10s %10s\n", "case", "us/line", "writers", "heap KiB", "rss KiB");

    int next = 0;
    const Result fill = run(log, next, RichTextBox::kKeptLines, 1);
    const long heapFull = heapKiB();
    const long rssFull = residentKiB();
    std::printf("%-42s %9.2f %9.2f %10ld %10ld\n", "filling the empty log, 1 line per turn",
                fill.perLine, fill.inWriters, heapFull, rssFull);

    struct Case {
        const char* name;
        int perTurn;
        std::function<void()> before;
    };
    const Case cases[] = {
        {"full log, 1 line per turn", 1, [] {}},
        {"full log, 10 lines per turn", 10, [] {}},
        {"full log, 200 lines per turn", 200, [] {}},
        {"full log, window minimised, 1 per turn", 1, [&] { window.showMinimized(); }},
        {"full log, window hidden, 1 per turn", 1, [&] { window.hide(); }},
    };
    for (const Case& c : cases) {
        window.showNormal();
        QCoreApplication::processEvents();
        c.before();
        QCoreApplication::processEvents();
        const Result r = run(log, next, lines, c.perTurn);
        std::printf("%-42s %9.2f %9.2f %10ld %10ld\n", c.name, r.perLine, r.inWriters, heapKiB(),
                    residentKiB());
    }
    window.showNormal();
    QCoreApplication::processEvents();

    std::printf("lines in the log at the end: %d of %d written\n", log->lineCount() - 1, next);
    std::printf(
        "held by the full log: heap +%ld KiB, resident +%ld KiB; after all lines: "
        "heap +%ld KiB, resident +%ld KiB\n",
        heapFull - heapBefore, rssFull - rssBefore, heapKiB() - heapBefore,
        residentKiB() - rssBefore);

    // The flood: chat lines of 60,000 characters, one per turn of the loop,
    // into the full log. Resident memory is sampled as it goes; the largest
    // sample is the figure that counts.
    const QString longText(60000, u'x');
    long peakKiB = residentKiB(false);
    QElapsedTimer flood;
    flood.start();
    for (int i = 0; i < floodLines; ++i) {
        chatlog::LogChatLine(log, kServerName, QStringLiteral("flooder"), longText);
        QCoreApplication::processEvents();
        if (i % 100 == 99) peakKiB = std::max(peakKiB, residentKiB(false));
    }
    log->flush();
    QCoreApplication::processEvents();
    peakKiB = std::max(peakKiB, residentKiB(false));
    std::printf(
        "flood of %d lines of 60000 characters: %.1f us/line, peak rss %ld KiB (%.1f MiB)\n",
        floodLines, flood.nsecsElapsed() / 1000.0 / std::max(floodLines, 1), peakKiB,
        peakKiB / 1024.0);
    return 0;
}

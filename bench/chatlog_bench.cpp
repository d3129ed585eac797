// Cost of the chat log: microseconds per written line and the memory the log
// holds once it is full. Run by hand: build-*/bench/chatlog_bench [lines]
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QWidget>
#include <malloc.h>

#include <cstdio>
#include <functional>

#include "console/chatlog.h"
#include "console/servername.h"
#include "platform/richtextbox.h"

namespace {

using platform::RichTextBox;

// Heap bytes in use, in KiB: what the program holds, whatever the allocator
// keeps in reserve.
long heapKiB() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
}

// Resident memory after the allocator has returned what it can.
long residentKiB() {
    malloc_trim(0);
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Every fourth line a presence line, the rest chat lines of a usual length.
void writeLine(RichTextBox* log, int i) {
    const QString user = QStringLiteral("user%1").arg(i % 3000);
    switch (i % 8) {
        case 0: LogPresenceLine(log, user, true); break;
        case 4: LogPresenceLine(log, user, false); break;
        case 6: LogChatLine(log, ServerName, QStringLiteral("Welcome, %1!").arg(user)); break;
        default:
            LogChatLine(log, user,
                        QStringLiteral("Message %1: has anyone seen the printer on the second "
                                       "floor working today?").arg(i));
    }
}

// Writes `lines` lines, `perTurn` of them in each turn of the event loop, and
// returns the microseconds per line, the loop's own work (layout, painting)
// included.
double run(RichTextBox* log, int& next, int lines, int perTurn) {
    QElapsedTimer timer;
    timer.start();
    qint64 writing = 0;
    for (int written = 0; written < lines;) {
        QElapsedTimer w;
        w.start();
        for (int k = 0; k < perTurn && written < lines; ++k, ++written) writeLine(log, next++);
        writing += w.nsecsElapsed();
        QCoreApplication::processEvents();
    }
    std::printf("   (writers alone: %.2f us/line)\n", writing / 1000.0 / lines);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return timer.nsecsElapsed() / 1000.0 / lines;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int lines = argc > 1 ? atoi(argv[1]) : 60000;
    ServerName = QStringLiteral("Chat Server");

    const long rssBefore = residentKiB();
    // The console's window and its log, at the console's sizes.
    QWidget window;
    window.resize(631, 496);
    auto* log = new RichTextBox(&window);
    log->setGeometry(11, 83, 451, 337);
    KeepAtEnd(log);
    window.show();
    QCoreApplication::processEvents();

    int next = 0;
    std::printf("log keeps %d lines; %d lines per run\n",
                RichTextBox::kKeptLines, lines);

    const double fill = run(log, next, RichTextBox::kKeptLines, 1);
    const long rssFull = residentKiB();
    std::printf("filling the empty log, 1 line per loop turn:   %7.2f us/line\n", fill);

    struct Case {
        const char* name;
        int perTurn;
        std::function<void()> before;
    };
    const Case cases[] = {
        {"full log, 1 line per loop turn:    ", 1, [] {}},
        {"full log, 10 lines per loop turn:  ", 10, [] {}},
        {"full log, 200 lines per loop turn: ", 200, [] {}},
        {"full log, minimised, 1 per turn:   ", 1, [&] { window.showMinimized(); }},
        {"full log, hidden, 1 per turn:      ", 1, [&] { window.hide(); }},
    };
    for (const Case& c : cases) {
        window.showNormal();
        QCoreApplication::processEvents();
        c.before();
        QCoreApplication::processEvents();
        std::printf("%s %7.2f us/line", c.name, run(log, next, lines, c.perTurn));
        std::printf("  [heap %ld KiB, rss %ld KiB]\n", heapKiB(), residentKiB());
    }
    window.showNormal();
    QCoreApplication::processEvents();
    const long rssEnd = residentKiB();

    std::printf("lines in the log at the end: %d\n", log->document()->blockCount() - 1);
    std::printf("resident memory: %ld KiB before the log, %ld KiB when full (+%ld), "
                "%ld KiB after %d lines (+%ld)\n",
                rssBefore, rssFull, rssFull - rssBefore, rssEnd, next, rssEnd - rssBefore);
    return 0;
}

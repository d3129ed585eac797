// Cost of the user list: Refresh (sort and paint) and the list work of a join
// and a leave, at 1000, 5000 and 20000 users, with the console's settings;
// then a join storm with the deferred refresh doing the sorting, as the
// console's window lives through it.
// Run by hand: build-*/bench/listbox_bench [sizes...], or listbox_bench storm [joins]
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

#include "chat/usernames.h"
#include "imagestrip/mcimagelist.h"
#include "listcontrol/items/mclistbox.h"

using imagestrip::McImageList;
using listcontrol::McListBox;

namespace {

// The processor time this thread has had: what an event cost, without the
// time the machine gave to other programs meanwhile.
qint64 threadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Times every event the list receives from the event loop (not the ones sent
// inside another event's handling): its deferred refresh and its paints.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    const QObject* watched = nullptr;
    qint64 longestNs = 0, longestCpuNs = 0, totalNs = 0;
    int events = 0, over4ms = 0;

    bool notify(QObject* receiver, QEvent* e) override {
        if (receiver != watched || depth_ > 0) return QApplication::notify(receiver, e);
        ++depth_;
        QElapsedTimer timer;
        timer.start();
        const qint64 cpuStart = threadCpuNs();
        const bool result = QApplication::notify(receiver, e);
        const qint64 ns = timer.nsecsElapsed();
        --depth_;
        longestNs = std::max(longestNs, ns);
        totalNs += ns;
        ++events;
        if (ns > 4000000) ++over4ms;
        const qint64 cpu = threadCpuNs() - cpuStart;
        longestCpuNs = std::max(longestCpuNs, cpu);
        return result;
    }

private:
    int depth_ = 0;
};

// Where the first entry of `name` is, without regard to case, or -1: as the
// console finds a leaving user, and a plain search that lower-cases every text
// as a yardstick.
int findAsTheConsole(const McListBox& list, const QString& name) {
    const QString wanted = chat::listText(name);
    for (int i = 0; i < list.ListCount(); ++i) {
        if (chat::sameName(list.listView(i), wanted)) return i;
    }
    return -1;
}

int findLowering(const McListBox& list, const QString& name) {
    const QString wanted = name.toLower();
    for (int i = 0; i < list.ListCount(); ++i) {
        if (list.List(i).toLower() == wanted) return i;
    }
    return -1;
}

double microseconds(int repeats, const std::function<void(int)>& step) {
    QElapsedTimer timer;
    timer.start();
    for (int k = 0; k < repeats; ++k) step(k);
    return double(timer.nsecsElapsed()) / 1000.0 / repeats;
}

QString userName(int n) {
    return QStringLiteral("user%1").arg((n * 7919) % 1000003);
}

void configure(McListBox& list, McImageList& strip) {
    QPixmap user(46, 48), server(34, 34);
    user.fill(Qt::blue);
    server.fill(Qt::darkGreen);
    strip.AddNewImage(platform::Picture::fromPixmap(user));
    strip.AddNewImage(platform::Picture::fromPixmap(server));
    list.setImageList(&strip);
    list.setFont(QFont("Verdana", 8));
    list.setBorderStyle(131072);
    list.setStrechIcon(true);
    list.setFullRowSelect(true);
    list.setSortOrder(-1);
    list.setRowHeight(30);
    list.setGridLines(true);
    list.setSelGradient(6);
    list.setShowIcon(true);
    list.setFlatScrollBar(true);
    list.setAutoRefresh(false);  // the bench calls Refresh itself
    list.resize(156, 356);
    list.show();
}

void run(int users) {
    McImageList strip;
    McListBox list;
    configure(list, strip);
    list.AddItem("Chat Server", -1, 1);
    for (int n = 0; n < users; ++n) list.AddItem(userName(n), -1, 0);

    const double coldRefresh = microseconds(1, [&](int) { list.Refresh(); });
    const double idleRefresh = microseconds(20, [&](int) { list.Refresh(); });
    // A burst of ten joins, then the one deferred refresh.
    int next = users;
    const double burstRefresh = microseconds(20, [&](int) {
        for (int k = 0; k < 10; ++k) list.AddItem(userName(next++), -1, 0);
        list.Refresh();
    });
    // A join: the server knows whether the name is listed already, so the
    // list only adds an entry.
    const double join = microseconds(200, [&](int) { list.AddItem(userName(next++), -1, 0); });
    list.Refresh();
    // A leave: find a user half-way down and remove it; and the search alone.
    const auto halfWay = [&](int k) {
        return list.List((list.ListCount() / 2 + k) % list.ListCount());
    };
    const double leave = microseconds(200, [&](int k) {
        const int at = findAsTheConsole(list, halfWay(k));
        if (at >= 0) list.Remove(at);
    });
    const double find = microseconds(200, [&](int k) { findAsTheConsole(list, halfWay(k)); });
    const double findLowered = microseconds(200, [&](int k) { findLowering(list, halfWay(k)); });
    std::printf(
        "%6d users: Refresh cold %8.0f us, unchanged %6.0f us, after 10 joins %6.0f us | "
        "join %6.1f us | leave %6.1f us, its search %6.1f us (lower-casing every text: %6.1f us)\n",
        users, coldRefresh, idleRefresh, burstRefresh, join, leave, find, findLowered);
}

// Lets the event loop run for `ms` milliseconds.
void turnEventLoop(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// A join storm: `users` joins in batches of 20, one AddItem each, with the
// event loop turning for a millisecond between batches, as the server reads
// a round of sockets, and a leave every 500 joins; then two seconds of quiet.
// The list refreshes itself.
void storm(TimedApplication& app, int users) {
    McImageList strip;
    McListBox list;
    configure(list, strip);
    list.setAutoRefresh(true);
    list.AddItem("Chat Server", -1, 1);
    list.Refresh();
    turnEventLoop(50);
    app.watched = &list;
    app.longestNs = app.longestCpuNs = app.totalNs = app.events = app.over4ms = 0;
    QElapsedTimer clock;
    clock.start();
    qint64 longestLeaveNs = 0, longestLeaveCpuNs = 0;
    for (int n = 0, batch = 0; n < users; ++batch) {
        for (int k = 0; k < 20 && n < users; ++k) list.AddItem(userName(n++), -1, 0);
        // Now and then a user leaves: the one who joined half a storm ago.
        if (batch % 25 == 24) {
            QElapsedTimer leave;
            leave.start();
            const qint64 cpuStart = threadCpuNs();
            list.Remove(findAsTheConsole(list, userName(n / 2)));
            longestLeaveNs = std::max(longestLeaveNs, leave.nsecsElapsed());
            longestLeaveCpuNs = std::max(longestLeaveCpuNs, threadCpuNs() - cpuStart);
        }
        turnEventLoop(1);
    }
    const double stormMs = double(clock.nsecsElapsed()) / 1e6;
    turnEventLoop(2000);
    app.watched = nullptr;
    // Sorted already when a whole Refresh changes nothing.
    QStringList shown;
    for (int i = 0; i < list.ListCount(); ++i) shown << list.List(i);
    list.Refresh();
    bool sorted = true;
    for (int i = 0; i < list.ListCount() && sorted; ++i) sorted = list.List(i) == shown[i];
    std::printf(
        "storm of %d joins (and %d leaves) over %.0f ms, then 2 s (%s collation): the list's "
        "longest event "
        "%.2f ms (%.2f ms of processor time), %d events taking %.1f ms in all, %d over 4 ms; "
        "longest leave %.2f ms (%.2f ms of processor time); %s at the end\n",
        users, users / 500, stormMs, qPrintable(QLocale().name()), double(app.longestNs) / 1e6,
        double(app.longestCpuNs) / 1e6, app.events, double(app.totalNs) / 1e6, app.over4ms,
        double(longestLeaveNs) / 1e6, double(longestLeaveCpuNs) / 1e6,
        sorted ? "sorted" : "NOT sorted");
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    if (argc > 1 && QString(argv[1]) == u"storm") {
        storm(app, argc > 2 ? QString(argv[2]).toInt() : 19980);
        return 0;
    }
    QList<int> sizes;
    for (int i = 1; i < argc; ++i) sizes << QString(argv[i]).toInt();
    if (sizes.isEmpty()) sizes = {1000, 5000, 20000};
    for (int users : sizes) run(users);
    return 0;
}

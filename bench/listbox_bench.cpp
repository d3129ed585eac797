// Cost of the user list: Refresh (sort and paint) and the list work of a join
// and a leave, at 1000, 5000 and 20000 users, with the console's settings.
// Run by hand: build-*/bench/listbox_bench [sizes...]
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <functional>

#include "console/usernames.h"
#include "imagestrip/mcimagelist.h"
#include "listcontrol/items/mclistbox.h"

namespace {

// A plain search that lower-cases every text and compares, as a yardstick.
void removeLowering(McListBox& list, const QString& name) {
    const QString wanted = name.toLower();
    const int count = list.ListCount();
    for (int i = 0; i < count; ++i) {
        if (list.List(i).toLower() == wanted) {
            list.Remove(i);
            return;
        }
    }
}

// The console's search for a leaving user.
void removeAsTheConsole(McListBox& list, const QString& name) {
    const QString wanted = listText(name);
    const int count = list.ListCount();
    for (int i = 0; i < count; ++i) {
        if (sameName(list.List(i), wanted)) {
            list.Remove(i);
            return;
        }
    }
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
    // A leave: find a user half-way down and remove it.
    const double leave = microseconds(200, [&](int k) {
        removeAsTheConsole(list, list.List((list.ListCount() / 2 + k) % list.ListCount()));
    });
    const double leaveLowering = microseconds(200, [&](int k) {
        removeLowering(list, list.List((list.ListCount() / 2 + k) % list.ListCount()));
    });
    std::printf(
        "%6d users: Refresh cold %8.0f us, unchanged %6.0f us, after 10 joins %6.0f us | "
        "join %6.1f us | leave %6.1f us (lower-casing every text: %6.1f us)\n",
        users, coldRefresh, idleRefresh, burstRefresh, join, leave, leaveLowering);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i) sizes << QString(argv[i]).toInt();
    if (sizes.isEmpty()) sizes = {1000, 5000, 20000};
    for (int users : sizes) run(users);
    return 0;
}

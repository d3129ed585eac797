// Cost of the user list: Refresh (sort and paint) and the list work of a join
// and a leave, at 1000, 5000 and 20000 users, with the console's settings.
// Run by hand: build-*/bench/listbox_bench [sizes...]
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <functional>

#include "imagestrip/mcimagelist.h"
#include "listcontrol/items/mclistbox.h"

namespace {

// A plain search that lower-cases every text and compares, as a yardstick for
// FindText, which the console uses.
void removeUserFromList(McListBox& list, const QString& name) {
    const QString wanted = name.toLower();
    const int count = list.ListCount();
    for (int i = 0; i < count; ++i) {
        if (list.List(i).toLower() == wanted) {
            list.Remove(i);
            return;
        }
    }
}

// The console's search, through the list's own lower-cased texts.
void removeUserFindText(McListBox& list, const QString& name) {
    const int at = list.FindText(name);
    if (at >= 0) list.Remove(at);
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
    // A join: the console drops an earlier entry of the name (none here, so
    // it scans every item), then adds one.
    const double join = microseconds(200, [&](int) {
        const QString name = userName(next++);
        removeUserFromList(list, name);
        list.AddItem(name, -1, 0);
    });
    list.Refresh();
    const double joinCompare = microseconds(200, [&](int) {
        const QString name = userName(next++);
        removeUserFindText(list, name);
        list.AddItem(name, -1, 0);
    });
    list.Refresh();
    // A leave: find a user half-way down, remove it (sort and refresh).
    const double leave = microseconds(200, [&](int k) {
        removeUserFromList(list, list.List((list.ListCount() / 2 + k) % list.ListCount()));
    });
    const double leaveFindText = microseconds(200, [&](int k) {
        removeUserFindText(list, list.List((list.ListCount() / 2 + k) % list.ListCount()));
    });
    std::printf(
        "%6d users: Refresh cold %8.0f us, unchanged %6.0f us, after 10 joins %6.0f us | "
        "join %6.1f us (FindText %6.1f us) | leave %6.1f us (FindText %6.1f us)\n",
        users, coldRefresh, idleRefresh, burstRefresh, join, joinCompare, leave, leaveFindText);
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

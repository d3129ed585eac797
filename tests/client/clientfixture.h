// The chat client's window against the real chat server on loopback, with
// its settings in a configuration folder of its own that goes with the test.
#pragma once

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <vector>

#include "client/clientwindow.h"
#include "client/notifier.h"
#include "listcontrol/items/mclistbox.h"
#include "platform/richtextbox.h"
#include "support/mclistboxaccess.h"
#include "support/serverfixture.h"
#include "support/textruns.h"

namespace testsupport {

// Points the user's settings at a fresh temporary folder for as long as it
// lives; declared before the window so the window reads from there.
struct TemporaryConfig {
    TemporaryConfig() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    }
    QTemporaryDir dir;
};

// What a window would have shown on the desktop.
class RecordingNotifier : public client::Notifier {
public:
    struct Notice {
        QString title;
        QString text;
        bool urgent = false;
        quint64 tag = 0;
    };
    void notify(const QString& title, const QString& text, bool urgent, quint64 tag) override {
        notices.push_back({title, text, urgent, tag});
    }
    // The user clicks the notification of `notice`.
    void click(const Notice& notice) const { clicked(notice.tag); }
    std::vector<Notice> notices;
};

class ClientFixture : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        // Waits between attempts short enough for a test, doubling as ever.
        window.reconnector.setDelays(50, 400);
        window.setNotifier(&notifier);
        window.show();
    }

    // Joins `name` through the window's own fields and the Connect button.
    void join(const QString& name) {
        window.txtPort->setValue(port);
        window.txtName->setText(name);
        QTest::mouseClick(window.cmdConnect, Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return users().contains(name); }));
    }
    // The list's entries, in the list's order.
    QStringList users() const {
        QStringList names;
        for (int i = 0; i < window.lstUsers->ListCount(); ++i) names << window.lstUsers->List(i);
        return names;
    }
    bool logHas(const QString& text) const { return window.rtbChat->Text().contains(text); }
    // The runs of the log's last line that holds `text`, numbered as line 0.
    std::vector<TextRun> lineWith(const QString& text) {
        window.rtbChat->flush();
        const std::vector<TextRun> runs = textRuns(*window.rtbChat->document());
        int line = -1;
        for (const TextRun& run : runs)
            if (run.text.contains(text)) line = run.line;
        std::vector<TextRun> out;
        for (TextRun run : runs) {
            if (run.line != line) continue;
            run.line = 0;
            out.push_back(run);
        }
        return out;
    }
    // Whether the list shows its entries in order, as its deferred refresh
    // leaves them: wait for this, not for a time, after entries come.
    bool listSorted() const {
        const QStringList shown = users();
        QStringList sorted = shown;
        std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        });
        return shown == sorted;
    }
    // Clicks the list's row that shows `name`, once the list has sorted.
    void clickUser(const QString& name) {
        ASSERT_TRUE(waitFor([&] { return users().contains(name) && listSorted(); }))
            << name.toStdString() << " is not listed in order";
        listcontrol::McListBox& list = *window.lstUsers;
        const int row = int(users().indexOf(name));
        ASSERT_GE(row, 0) << name.toStdString() << " is not listed";
        const double pitch = double(list.ScaleHeight()) / inside(list).state().VisibleRows;
        QTest::mouseClick(&list, Qt::LeftButton, Qt::NoModifier,
                          QPoint(40, int((row + 0.5) * pitch) + 1));
    }
    // The chat messages a loopback client has received.
    static QList<QByteArray> chat(LoopbackClient& c) {
        QList<QByteArray> out;
        for (const QByteArray& m : c.messages())
            if (m.startsWith("MSG")) out << m;
        return out;
    }

    TemporaryConfig config;
    RecordingNotifier notifier;
    client::ClientWindow window;
};

}  // namespace testsupport

// frmMain: the operator's console. Owns the chat server and shows its traffic
// in the log and the user list; the operator chats from the message box.
#pragma once

#include <QPixmap>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "app/connectionreports.h"
#include "chat/protocol.h"
#include "console/picturebutton.h"
#include "server/chatconsole.h"
#include "server/chatservice.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class ClickLabel;
namespace imagestrip {
class McImageList;
}
namespace listcontrol {
class McListBox;
}
using imagestrip::McImageList;
using listcontrol::McListBox;
namespace discovery {
class Announcer;
}
namespace platform {
class RichTextBox;
class WindowDesign;
}  // namespace platform

struct ConsoleAccess;  // the tests' view of the window

namespace console {

class Aboutfrm;
class BackgroundDrag;
class frmAboutProgrammer;
class ClickLabel;

class frmMain : public QWidget, public server::ChatConsole {
    Q_OBJECT
public:
    // Where the program's window design lives; tests may load another.
    static constexpr const char* kDesign = ":/designs/frmMain.design";

    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // Start-up: links the list to its icons, starts the listener on `port`
    // (the program's is 6677; tests pass 0 for a free one), puts the server's
    // entry into the list and writes the start-up line. Called once.
    void load(quint16 port = server::ChatServer::kPort);

    // The exit page in place of the design's; an empty one opens no page.
    void setExitPage(const QUrl& address) { ExitPageAddress = address; }
    // The chat server and its sockets, for the server's settings
    // (app/applysettings.h).
    server::ChatService& service() { return chat; }
    // Announce the server on the LAN once it listens (announcement.cpp),
    // under `name` or the host's name; off unless asked for.
    void setAnnouncement(bool on, std::optional<QString> name);

    void SendOperatorMessage();
    // Every way of closing the window ends here: the exit page once, then
    // Shutdown, then the end of the program. Runs once.
    void Exit();
    void Shutdown();
    // The about button's click: the about window, then the credits on top.
    void showAboutWindows();

    // What opens the exit page and what ends the program; tests and the
    // benchmarks replace them, since they must neither open a browser nor end.
    void setOpenPage(std::function<void(const QUrl&)> open) { openPage = std::move(open); }
    void setEndProgram(std::function<void()> end) { endProgram = std::move(end); }

    // The operator's chat name.
    static inline const QString kServerName = QString(chat::ServerName);

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend struct ::ConsoleAccess;  // tests reach the controls and the server

    // --- what the chat server tells, through its console interface ---------------
    void connected(const server::Peer& peer) override;
    void joined(const QString& name, const server::Peer& peer) override;
    void said(const QString& sender, const QString& text, bool byOperator) override;
    void left(const QString& name, const server::Peer& peer) override;
    void refused(const platform::Refusal& refusal) override;
    void dropped(const QString& name, const server::Peer& peer,
                 platform::DropReason reason) override;
    void userJoined(const QString& name) override;
    void userLeft(const QString& name) override;
    // Flashes the window's title and task-bar button once; tests count it.
    virtual void FlashWindow();

    void createControls(const platform::WindowDesign& design);
    void announce();
    void placeControls();

    std::function<void(const QUrl&)> openPage;
    std::function<void()> endProgram;

    QUrl ExitPageAddress;
    bool ShuttingDown = false;

    // The controls, named as on the window's design.
    platform::RichTextBox* rtbChat = nullptr;
    McListBox* lstUsers = nullptr;
    McImageList* McImageList1 = nullptr;
    QLineEdit* txtMsg = nullptr;
    ClickLabel* cmdSend = nullptr;
    ClickLabel* lblExit = nullptr;
    QCheckBox* chkSend2All = nullptr;
    ClickLabel* Label1 = nullptr;
    QLabel* lblPort = nullptr;  // the port listened on, in the chip the skin leaves for it
    PictureButton* About = nullptr;
    PictureButton* MinBtn = nullptr;
    PictureButton* CrossBtn = nullptr;
    BackgroundDrag* drag = nullptr;  // moves the window; its Timer1 ticks every 12 ms

    // The about windows, made at their first showing; the credits window
    // again after a close through its title bar, which destroys it.
    QPointer<Aboutfrm> aboutWindow;
    QPointer<frmAboutProgrammer> programmerWindow;

    server::ChatService chat{this, kServerName};
    app::ConnectionReports reports_;  // refusals and drops, on stderr

    bool announceOn_ = false;
    std::optional<QString> announceName_;
    std::unique_ptr<discovery::Announcer> announcer_;

    QPixmap skin_;
    bool exiting_ = false;
};

}  // namespace console

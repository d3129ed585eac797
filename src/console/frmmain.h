// frmMain: the operator's console. Owns the chat server and shows its traffic
// in the log and the user list; the operator chats from the message box.
#pragma once

#include <QPixmap>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <functional>

#include "console/picturebutton.h"
#include "server/chatconsole.h"
#include "server/chatservice.h"

class QCheckBox;
class Aboutfrm;
class BackgroundDrag;
class frmAboutProgrammer;
class QLineEdit;
class ClickLabel;
class McImageList;
class McListBox;
namespace platform {
class RichTextBox;
class WindowDesign;
}  // namespace platform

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
    void Load(quint16 port = server::ChatServer::kPort);

    void SendOperatorMessage();
    // Every way of closing the window ends here: the exit page once, then
    // Shutdown, then the end of the program. Runs once.
    void Exit();
    void Shutdown();

    // Replaceable for tests, which must neither open a browser nor end.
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
    PictureButton* About = nullptr;
    PictureButton* MinBtn = nullptr;
    PictureButton* CrossBtn = nullptr;
    BackgroundDrag* Drag = nullptr;  // moves the window; its Timer1 ticks every 12 ms

    // The about windows, made at their first showing; the credits window
    // again after a close through its title bar, which destroys it.
    QPointer<Aboutfrm> AboutWindow;
    QPointer<frmAboutProgrammer> ProgrammerWindow;
    // The about button's click: the about window, then the credits on top.
    void ShowAboutWindows();

    server::ChatService chat{this};

    // --- what the chat server drives -------------------------------------------
    QString ServerName() const override;
    void LogSystemLine(quint32 colour, const QString& text) override;
    void LogPresenceLine(const QString& name, bool joined) override;
    void LogChatLine(const QString& sender, const QString& text) override;
    void AddItem(const QString& text, int position, int icon) override;
    int ListCount() const override;
    QString List(int index) const override;
    void Remove(int index) override;
    int FindUser(const QString& name) const override;
    bool IsMinimized() const override;
    void FlashWindow() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls(const platform::WindowDesign& design);
    void placeControls();

    QPixmap skin_;
    bool sending_ = false;
    bool exiting_ = false;
};

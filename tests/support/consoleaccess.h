// What tests may see of the console beyond its public face: its controls and
// fields, as they are. frmMain names this struct as a friend.
#pragma once

#include <QStringList>

#include "console/frmmain.h"
#include "listcontrol/items/mclistbox.h"

struct ConsoleAccess {
    explicit ConsoleAccess(console::frmMain& w)
        : rtbChat(w.rtbChat),
          lstUsers(w.lstUsers),
          McImageList1(w.McImageList1),
          txtMsg(w.txtMsg),
          cmdSend(w.cmdSend),
          lblExit(w.lblExit),
          chkSend2All(w.chkSend2All),
          Label1(w.Label1),
          lblPort(w.lblPort),
          About(w.About),
          MinBtn(w.MinBtn),
          CrossBtn(w.CrossBtn),
          drag(w.drag),
          aboutWindow(w.aboutWindow),
          programmerWindow(w.programmerWindow),
          ExitPageAddress(w.ExitPageAddress),
          ShuttingDown(w.ShuttingDown),
          chat(w.chat) {}

    platform::RichTextBox* const rtbChat;
    McListBox* const lstUsers;
    McImageList* const McImageList1;
    QLineEdit* const txtMsg;
    console::ClickLabel* const cmdSend;
    console::ClickLabel* const lblExit;
    QCheckBox* const chkSend2All;
    console::ClickLabel* const Label1;
    QLabel* const lblPort;
    console::PictureButton* const About;
    console::PictureButton* const MinBtn;
    console::PictureButton* const CrossBtn;
    console::BackgroundDrag* const drag;
    const QPointer<console::Aboutfrm>& aboutWindow;
    const QPointer<console::frmAboutProgrammer>& programmerWindow;
    const QUrl& ExitPageAddress;
    const bool& ShuttingDown;
    server::ChatService& chat;
};

// The console's insides: inside(*window).lstUsers.
inline ConsoleAccess inside(console::frmMain& window) {
    return ConsoleAccess(window);
}

// Every text of the user list, in the list's order.
inline QStringList users(const McListBox& list) {
    QStringList texts;
    for (int i = 0; i < list.ListCount(); ++i) texts << list.List(i);
    return texts;
}

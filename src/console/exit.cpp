// Closing the console: the exit page, then the end of every connection and of
// the program.
#include <QCloseEvent>

#include "console/frmmain.h"
#include "discovery/announcer.h"

namespace console {

void frmMain::Exit() {
    if (exiting_) return;
    exiting_ = true;
    if (openPage && ExitPageAddress.isValid() && !ExitPageAddress.isEmpty()) {
        openPage(ExitPageAddress);
    }
    Shutdown();
    if (endProgram) endProgram();
}

void frmMain::Shutdown() {
    if (ShuttingDown) return;
    ShuttingDown = true;
    announcer_.reset();  // the announcement goes with the listener
    chat.server.CloseAllSockets();
    hide();
}

void frmMain::closeEvent(QCloseEvent* event) {
    // The window manager's close, Alt+F4 and the end of the desktop session
    // all come here; a close is never refused.
    event->accept();
    Exit();
}

}  // namespace console

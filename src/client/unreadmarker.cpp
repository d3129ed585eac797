#include "client/unreadmarker.h"

#include "client/clientlog.h"
#include "platform/richtextbox.h"

namespace client {

void UnreadMarker::place(const LogColours& colours) {
    // The document must hold every line written so far: the old marker's
    // cursor lives there, and the new one is found there.
    log_->flush();
    if (line_.hasSelection()) line_.removeSelectedText();
    logUnreadMarker(log_, colours);
    log_->flush();
    // The marker is the last line: its text and the break after it.
    const int end = log_->textLength();
    line_ = QTextCursor(log_->document());
    line_.setPosition(end - int(unreadMarkerText().size()) - 1);
    line_.setPosition(end, QTextCursor::KeepAnchor);
    // Lines written after it go in at the selection's end, which must not
    // stretch over them.
    line_.setKeepPositionOnInsert(true);
}

}  // namespace client

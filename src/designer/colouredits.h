// Designer's side of the controls' colours: a colour edited as a colour is
// saved as its 32-bit key.
#pragma once

class QDesignerFormEditorInterface;

namespace designer {

// Watches the property editor of `core` (once; nothing while it has none
// yet): when a colour property "<key>Rgb" of a control is edited, the form
// marks "<key>" as changed, so that saving the form writes the key with its
// new 32-bit value. The colour itself is never saved (it is not stored).
void watchColourEdits(QDesignerFormEditorInterface* core);

}  // namespace designer

// McListBox: the keyboard. Every key goes to the container as KeyDown,
// KeyPress and KeyUp; the navigation keys move the current item as a press
// on the target row would.
#include <QKeyEvent>

#include "listcontrol/items/mclistbox_p.h"

namespace listcontrol {

namespace {

// Virtual-key numbers of the keys that are not letters, digits or F-keys.
// Shifted digits and punctuation give the code of their key on a US layout.
struct KeyEntry {
    int key;
    qint16 code;
};
constexpr KeyEntry kKeyCodes[] = {
    {Qt::Key_Backspace, 8},    {Qt::Key_Tab, 9},           {Qt::Key_Backtab, 9},
    {Qt::Key_Clear, 12},       {Qt::Key_Return, 13},       {Qt::Key_Enter, 13},
    {Qt::Key_Shift, 16},       {Qt::Key_Control, 17},      {Qt::Key_Alt, 18},
    {Qt::Key_Pause, 19},       {Qt::Key_CapsLock, 20},     {Qt::Key_Escape, 27},
    {Qt::Key_Space, 32},       {Qt::Key_PageUp, 33},       {Qt::Key_PageDown, 34},
    {Qt::Key_End, 35},         {Qt::Key_Home, 36},         {Qt::Key_Left, 37},
    {Qt::Key_Up, 38},          {Qt::Key_Right, 39},        {Qt::Key_Down, 40},
    {Qt::Key_Print, 44},       {Qt::Key_Insert, 45},       {Qt::Key_Delete, 46},
    {Qt::Key_Meta, 91},        {Qt::Key_Menu, 93},         {Qt::Key_NumLock, 144},
    {Qt::Key_ScrollLock, 145}, {Qt::Key_ParenRight, 48},   {Qt::Key_Exclam, 49},
    {Qt::Key_At, 50},          {Qt::Key_NumberSign, 51},   {Qt::Key_Dollar, 52},
    {Qt::Key_Percent, 53},     {Qt::Key_AsciiCircum, 54},  {Qt::Key_Ampersand, 55},
    {Qt::Key_Asterisk, 56},    {Qt::Key_ParenLeft, 57},    {Qt::Key_Semicolon, 186},
    {Qt::Key_Colon, 186},      {Qt::Key_Equal, 187},       {Qt::Key_Plus, 187},
    {Qt::Key_Comma, 188},      {Qt::Key_Less, 188},        {Qt::Key_Minus, 189},
    {Qt::Key_Underscore, 189}, {Qt::Key_Period, 190},      {Qt::Key_Greater, 190},
    {Qt::Key_Slash, 191},      {Qt::Key_Question, 191},    {Qt::Key_QuoteLeft, 192},
    {Qt::Key_AsciiTilde, 192}, {Qt::Key_BracketLeft, 219}, {Qt::Key_BraceLeft, 219},
    {Qt::Key_Backslash, 220},  {Qt::Key_Bar, 220},         {Qt::Key_BracketRight, 221},
    {Qt::Key_BraceRight, 221}, {Qt::Key_Apostrophe, 222},  {Qt::Key_QuoteDbl, 222},
};
// The same keys on the numeric keypad.
constexpr KeyEntry kKeypadCodes[] = {
    {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107},  {Qt::Key_Minus, 109},
    {Qt::Key_Period, 110},   {Qt::Key_Slash, 111},
};

// The key codes of the events are the virtual-key numbers a container
// expects: letters and digits as their capital ASCII codes, 38 for Up, 40 for
// Down, and so on. Keys without one report 0.
qint16 virtualKey(int key, Qt::KeyboardModifiers modifiers) {
    const bool keypad = modifiers & Qt::KeypadModifier;
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return qint16(keypad ? 96 + (key - Qt::Key_0) : key);
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return qint16(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return qint16(112 + (key - Qt::Key_F1));
    if (keypad) {
        for (const KeyEntry& k : kKeypadCodes)
            if (k.key == key) return k.code;
    }
    for (const KeyEntry& k : kKeyCodes)
        if (k.key == key) return k.code;
    return 0;
}

// The key a virtual-key number stands for, as the container may have changed
// it in KeyDown; Qt::Key_unknown for a number that names no key of the table.
int qtKey(qint16 code) {
    for (const KeyEntry& k : kKeyCodes)
        if (k.code == code) return k.key;
    return Qt::Key_unknown;
}

}  // namespace

void McListBox::keyPressEvent(QKeyEvent* e) {
    // The list takes every key that reaches it, as the focused control does.
    e->accept();
    d->handleKeyDown(virtualKey(e->key(), e->modifiers()), d->shiftCode(e->modifiers()));
    const QString text = e->text();
    if (!text.isEmpty()) {
        // The character typed, control characters included (13 for Enter).
        emit KeyPress(qint16(text.at(0).unicode()));
    }
}

void McListBox::keyReleaseEvent(QKeyEvent* e) {
    e->accept();
    // A held key repeats its key-down only; it goes up once.
    if (e->isAutoRepeat()) return;
    emit KeyUp(virtualKey(e->key(), e->modifiers()), d->shiftCode(e->modifiers()));
}

void McListBoxPrivate::handleKeyDown(qint16 keyCode, qint16 shift) {
    emit q->KeyDown(keyCode, shift);  // the container may change keyCode
    ListState& s = state_;
    const int count = store_.count();
    int target = 0;
    switch (qtKey(keyCode)) {
        case Qt::Key_Up:
            target = s.ListIndex - 1;
            break;
        case Qt::Key_Down:
            target = s.ListIndex + 1;
            break;
        case Qt::Key_End:
            target = count - 1;
            break;
        case Qt::Key_Home:
            target = 0;
            break;
        case Qt::Key_PageDown:
            target = s.ListIndex + s.VisibleRows;
            break;
        case Qt::Key_PageUp:
            target = s.ListIndex - s.VisibleRows;
            break;
        default:
            return;
    }
    if (target > count - 1) target = count - 1;
    if (target < 0) target = 0;
    if (target == s.ListIndex) return;

    // Scroll the target into view: to the top row when it lies above, to the
    // bottom row when it lies below the last whole row.
    ScrollAdapter& sc = *scroll_;
    if (sc.ScrollBarVisible(Qt::Vertical)) {
        if (target < sc.ScrollValue(Qt::Vertical)) sc.SetScrollValue(Qt::Vertical, target);
        const int top = sc.ScrollValue(Qt::Vertical);
        if (s.RowHeight > 0 && q->ScaleHeight() / s.RowHeight + top <= target &&
            top != sc.ScrollMax(Qt::Vertical)) {
            sc.SetScrollValue(Qt::Vertical, target - s.VisibleRows + 1);
        }
    }
    navigateTo(target);
}

}  // namespace listcontrol

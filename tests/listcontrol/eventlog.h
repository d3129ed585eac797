// Records the events a list control raises, in order, as short texts such as
// "MouseDown 1 0 10 30", so a test can compare whole sequences.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <string>

#include "listcontrol/items/mclistbox.h"

namespace listcontrol {

namespace listtest {

// The connections hold this object's address and have no context object to end them, so a log must
// outlive the last event its list raises. A copy would receive nothing, as the events still go to
// the original.
class EventLog {
public:
    explicit EventLog(McListBox& list) {
        // The leading space lets the event's name be put straight in front. Whole coordinates
        // print without decimals, so x = 10.0 reads "10". The slots capture this helper by value
        // because it is local to the constructor.
        const auto args = [](qint16 b, qint16 s, float x, float y) {
            return QStringLiteral(" %1 %2 %3 %4").arg(b).arg(s).arg(x).arg(y);
        };
        QObject::connect(&list, &McListBox::Click, [this] { events << "Click"; });
        QObject::connect(&list, &McListBox::DbClick, [this] { events << "DbClick"; });
        QObject::connect(&list, &McListBox::SelChange, [this] { events << "SelChange"; });
        QObject::connect(&list, &McListBox::MouseDown,
                         [this, args](qint16 b, qint16 s, float x, float y) {
                             events << "MouseDown" + args(b, s, x, y);
                         });
        QObject::connect(&list, &McListBox::MouseUp,
                         [this, args](qint16 b, qint16 s, float x, float y) {
                             events << "MouseUp" + args(b, s, x, y);
                         });
        QObject::connect(&list, &McListBox::MouseMove,
                         [this, args](qint16 b, qint16 s, float x, float y) {
                             events << "MouseMove" + args(b, s, x, y);
                         });
        // The signal passes the key code by reference, so a slot can change it. The log only reads
        // it, and records the value as slots connected earlier have left it.
        QObject::connect(&list, &McListBox::KeyDown, [this](qint16& code, qint16 shift) {
            events << QStringLiteral("KeyDown %1 %2").arg(code).arg(shift);
        });
        QObject::connect(&list, &McListBox::KeyPress, [this](qint16 ascii) {
            events << QStringLiteral("KeyPress %1").arg(ascii);
        });
        QObject::connect(&list, &McListBox::KeyUp, [this](qint16 code, qint16 shift) {
            events << QStringLiteral("KeyUp %1 %2").arg(code).arg(shift);
        });
    }

    // The events recorded since the last take, joined by " | ", and a fresh
    // start.
    std::string take() {
        // Joined before the list is cleared. With nothing recorded the result is an empty string,
        // so a test can also check that no event came.
        const std::string out = events.join(QStringLiteral(" | ")).toStdString();
        events.clear();
        return out;
    }

    QStringList events;
};

}  // namespace listtest

}  // namespace listcontrol

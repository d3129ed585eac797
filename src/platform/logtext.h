// Text from the network as a log line may show it: the one place where names,
// addresses and chat text are made safe for a terminal, a log file or the
// journal, for every line of every program.
#pragma once

#include <QString>

namespace platform {

// Control characters (C0, DEL, C1) shown as \xNN, so that a peer can neither
// start a forged line of its own nor send escape sequences to the operator's
// terminal; text longer than `maxLength` characters cut, with "..." after it,
// so that a line stays a line (0: no cut).
QString logText(const QString& text, qsizetype maxLength = 0);

// The longest name a log line shows: the room keeps names of up to 256
// characters, more than a line about a connection needs.
inline constexpr qsizetype kLogNameLength = 64;

}  // namespace platform

// The little of IRC the load generator speaks to a general-purpose IRC server: register under a
// nickname, join one channel, send to it, answer the server's PING, and read the lines that
// come back (RFC 2812: "[:prefix] COMMAND params [:trailing]" CR LF).
#pragma once

#include <string>
#include <string_view>

namespace irc {

// The one channel every client joins.
inline constexpr std::string_view kChannel = "#bench";

// NICK and USER for a client named `nick`.
std::string Register(std::string_view nick);
std::string Join();
// Appends "PRIVMSG #bench :text" with its CR LF to `out`.
void AppendPrivmsg(std::string& out, std::string_view text);

struct Line {
    std::string_view command;   // "PRIVMSG", "001", "PING", ... ("" for an empty line)
    std::string_view trailing;  // the last parameter (after " :"), or the last word
};

// One line as read, without its LF (a CR before it is dropped here).
Line Parse(std::string_view line);

}  // namespace irc

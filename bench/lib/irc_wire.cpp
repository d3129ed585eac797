/*
 * Builds outgoing IRC lines, each ended by CR LF, and splits an incoming line into its command and
 * last parameter without copying.
 */
#include "irc_wire.h"

namespace irc {

std::string Register(std::string_view nick) {
    std::string n(nick);
    return "NICK " + n + "\r\nUSER " + n + " 0 * :" + n + "\r\n";
}

std::string Join() {
    return "JOIN " + std::string(kChannel) + "\r\n";
}

void AppendPrivmsg(std::string& out, std::string_view text) {
    out += "PRIVMSG ";
    out += kChannel;
    out += " :";
    out += text;
    out += "\r\n";
}

// The views in the result point into the caller's buffer, so use them before it changes.
Line Parse(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The prefix names who sent it; the load generator finds the sender in the text instead.
    if (!line.empty() && line.front() == ':') {
        const size_t space = line.find(' ');
        line = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    }
    Line parsed;
    const size_t end = line.find(' ');
    parsed.command = line.substr(0, end);
    if (end == std::string_view::npos) return parsed;
    std::string_view params = line.substr(end + 1);
    if (params.empty()) return parsed;
    // In "PING :abc" the colon opens the parameters, where the search for " :" below would miss
    // it.
    if (params.front() == ':') {
        parsed.trailing = params.substr(1);
        return parsed;
    }
    // The first " :" wins, so later ones stay in the text: "#bench :a :b" gives "a :b".
    const size_t colon = params.find(" :");
    if (colon != std::string_view::npos) {
        parsed.trailing = params.substr(colon + 2);
    } else {
        const size_t last = params.rfind(' ');
        parsed.trailing = last == std::string_view::npos ? params : params.substr(last + 1);
    }
    return parsed;
}

}  // namespace irc

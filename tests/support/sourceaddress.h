// Binds a test's client socket to another loopback address before it
// connects (127.0.0.2, ...), so that the server sees another host: for the
// limits per address and the networks allowed to connect.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace testsupport {

// Binds `fd` to the IPv4 address `from`; true when it worked.
inline bool bindSource(int fd, const char* from) {
    sockaddr_in source{};
    source.sin_family = AF_INET;
    return inet_pton(AF_INET, from, &source.sin_addr) == 1 &&
           ::bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) == 0;
}

}  // namespace testsupport

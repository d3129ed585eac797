// A client that writes faster than the server handles its messages is slowed
// down by TCP, not buffered by the server.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/sockets/socketarray.h"
#include "support/serveraccess.h"
#include "support/serverfixture.h"

using testsupport::ServerFixture;
using testsupport::waitFor;

namespace {

using BackPressure = ServerFixture;

// While one message of a connection is being handled (its broadcast lets
// socket events run), nothing more is read from that connection: at most one
// read's worth of its messages ever waits in the server.
TEST_F(BackPressure, AFloodingClientHasAtMostOneReadOfMessagesWaiting) {
    auto flooder = joined("a");
    auto reader = joined("b");
    const int flooderIndex = ChatServerAccess::clients(service.server).upperBound() - 1;
    ASSERT_EQ(ChatServerAccess::clients(service.server)[flooderIndex].Name, "a");

    const QByteArray one(
        "MSG\x02"
        "a\x02x\x02&All\x04");
    constexpr int kMessages = 40000;  // several reads' worth, sent at once
    std::size_t mostWaiting = 0;
    int handled = 0;
    service.server.setDispatchObserver([&](int index, const QByteArray&) {
        if (index != flooderIndex) return;
        ++handled;
        mostWaiting =
            std::max(mostWaiting, ChatServerAccess::waitingMessages(service.server, flooderIndex));
    });
    flooder->send(one.repeated(kMessages));
    ASSERT_TRUE(waitFor(
        [&] {
            flooder->poll();
            reader->poll();
            return handled == kMessages;
        },
        60000))
        << handled << " of " << kMessages << " handled";
    const std::size_t oneRead = std::size_t(platform::SocketArray::kReadChunk / one.size()) + 1;
    EXPECT_LE(mostWaiting, oneRead);
}

}  // namespace

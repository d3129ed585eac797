// A chat server on real loopback sockets with a recording console, listening
// on a free port.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "server/chatservice.h"
#include "support/loopbackclient.h"
#include "support/qtprinters.h"
#include "support/recordingconsole.h"
#include "support/waitfor.h"

namespace testsupport {

class ServerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        service.server.setPort(0);
        QString error;
        ASSERT_TRUE(service.server.StartListening(&error)) << error.toStdString();
        port = service.sockets.LocalPort(0);
        console.users << kServerName;  // the console's own entry
    }
    void TearDown() override {
        service.server.CloseAllSockets();
        EXPECT_EQ(console.unmatchedLeaves, 0) << "a leave for a name that was not listed";
    }

    // A client that has connected and been accepted by the server.
    std::unique_ptr<LoopbackClient> connect() {
        auto client = std::make_unique<LoopbackClient>(port);
        const qsizetype before = console.log.size();
        EXPECT_TRUE(waitFor([&] { return console.log.size() > before; }));
        return client;
    }
    // A client that has joined under `name` and received its user list.
    std::unique_ptr<LoopbackClient> joined(const QString& name) {
        auto client = connect();
        client->join(name);
        EXPECT_TRUE(waitFor([&] {
            for (const QByteArray& m : client->messages())
                if (m.startsWith("LST")) return true;
            return false;
        }));
        return client;
    }

    RecordingConsole console;
    server::ChatService service{&console, kServerName};
    quint16 port = 0;
};

}  // namespace testsupport

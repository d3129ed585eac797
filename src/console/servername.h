// The operator's chat name, shared by the start-up, the operator's send and the log.
#pragma once

#include <QString>

// The operator's chat name: the sender of the operator's messages and the name
// the log shows in navy. Empty until the console's start-up sets it to
// "Chat Server".
extern QString ServerName;

/*
 * Passes message size, input budget and flood limit to the server, output limits and the
 * per-address cap to its sockets.
 */
#include "app/serverlimits.h"

namespace app {

void applyServerLimits(const ServerSettings& settings, server::ChatService& chat) {
    if (settings.maxMessage) chat.server.setMaxMessage(*settings.maxMessage);
    // One call sets both, so if only outputCap is given, kOutputBudget fills the other.
    if (settings.outputCap || settings.outputBudget) {
        chat.sockets.setOutputLimits(
            settings.outputCap.value_or(platform::SocketArray::kOutputCap),
            settings.outputBudget.value_or(platform::SocketArray::kOutputBudget));
    }
    if (settings.inputBudget) chat.server.setInputBudget(*settings.inputBudget);
    // Unconditional from here: these fields always hold a value, 1000 connections by default.
    chat.sockets.setMaxPerAddress(settings.maxPerAddress);
    chat.server.setFloodLimit(settings.floodRate, settings.floodBurst);
}

}  // namespace app

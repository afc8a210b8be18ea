// Messages from native code (platform bridges, other threads) to a named game object.
// Posting is safe from any thread; the player loop delivers the queue on the main thread at
// the start of the next frame, in order: each message goes to every component of the live
// object with exactly that name whose method table has the method, with the text as argument.
// An unknown object or method logs a warning and the message is dropped.
#pragma once

#include <string>

namespace engine {

void SendNativeMessage(std::string objectName, std::string methodName, std::string text);

namespace detail {
// Delivers what was posted before this call (the player loop calls it).
void DeliverNativeMessages();
void ClearNativeMessages();
}  // namespace detail

}  // namespace engine

// The plain C entry point the native bridges call (UTF-8; a null pointer counts as "").
extern "C" void BwSendNativeMessage(const char* objectName, const char* methodName, const char* text);

// The one libcurl multi handle behind every web request. Transfers run without threads of
// our own: the player loop polls the handle once per frame (a BeforeUpdate frame hook that
// the first request installs), and each finished transfer is handed back to its owner.
#pragma once

#include <chrono>
#include <cstddef>

namespace engine {

// What a request gives the registry: it is told when its transfer ends, and asked once per
// poll whether its own deadline has passed. A transfer that libcurl does not run (a local
// file) is instead pumped once per poll, doing a bounded step of its work each time.
class WebTransfer {
public:
    virtual ~WebTransfer() = default;
    virtual void OnTransferDone(int curlCode) = 0;
    // Returns true when the transfer ran out of time (the owner has then finished itself).
    virtual bool CheckDeadline(std::chrono::steady_clock::time_point now) = 0;
    // Local transfers: one step; true once finished (the owner has then finished itself).
    virtual bool Pump() { return true; }
};

class WebRequests {
public:
    // Drives every running transfer as far as it goes without blocking and finishes the
    // ones that ended or timed out. The player loop calls it before Update; tests may call it.
    static void Poll();
    // Number of transfers still running.
    static std::size_t activeCount();

    // Used by WWW. `easy` is a CURL* that is not yet in the multi handle.
    static bool Add(void* easy, WebTransfer* owner);
    // Takes the easy handle out of the multi handle (an abort if it still runs).
    static void Remove(void* easy);
    // A transfer of our own, pumped by every poll until it says it is finished or is removed.
    static void AddLocal(WebTransfer* owner);
    static void RemoveLocal(WebTransfer* owner);
};

}  // namespace engine

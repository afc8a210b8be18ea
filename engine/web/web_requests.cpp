/*
 * Keeps one libcurl multi handle and a list of running transfers in a single registry that is
 * built on first use. Requests enter through Add or AddLocal, and from then on Poll drives them:
 * network transfers first, then one step for each local one, then deadlines. An entry leaves the
 * list before its owner hears of the end, so the owner may release its handle in that call.
 * Nothing here locks, so the calls belong on one thread.
 */
#include "engine/web/web_requests.h"

#include "engine/core/frame_hooks.h"
#include "engine/log/log.h"

#include <curl/curl.h>

#include <algorithm>
#include <vector>

namespace engine {
namespace {

// The owner is a plain pointer, so an owner must take itself out of the list before it is
// destroyed.
struct Entry {
    CURL* easy;  // null for a local transfer
    WebTransfer* owner;
};

struct Registry {
    CURLM* multi = nullptr;
    std::vector<Entry> active;
    bool hooked = false;

    void Hook() {
        if (hooked) return;
        AddFrameHook(FramePhase::BeforeUpdate, [] { WebRequests::Poll(); });
        hooked = true;
    }

    // A failure leaves multi null, so the next request tries the set-up again.
    bool Ensure() {
        Hook();
        if (multi) return true;
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            Debug::LogError("Web requests: libcurl could not be initialised");
            return false;
        }
        multi = curl_multi_init();
        if (!multi) {
            Debug::LogError("Web requests: libcurl multi handle could not be created");
            return false;
        }
        return true;
    }

    // Local entries all hold a null handle, so only the owner tells them apart.
    bool Active(const Entry& e) const {
        return std::any_of(active.begin(), active.end(),
                           [&](const Entry& a) { return a.easy == e.easy && a.owner == e.owner; });
    }

    // Needs a non-null handle, since null would match a local entry. Null comes back when the
    // handle is not listed, which makes a second removal harmless.
    WebTransfer* Take(CURL* easy) {
        auto it = std::find_if(active.begin(), active.end(), [easy](const Entry& e) { return e.easy == easy; });
        if (it == active.end()) return nullptr;
        WebTransfer* owner = it->owner;
        active.erase(it);
        curl_multi_remove_handle(multi, easy);
        return owner;
    }

    void TakeLocal(WebTransfer* owner) {
        std::erase_if(active, [owner](const Entry& e) { return !e.easy && e.owner == owner; });
    }
};

Registry& Reg() {
    static Registry registry;
    return registry;
}

}  // namespace

bool WebRequests::Add(void* easy, WebTransfer* owner) {
    Registry& r = Reg();
    if (!r.Ensure()) return false;
    CURLMcode rc = curl_multi_add_handle(r.multi, static_cast<CURL*>(easy));
    if (rc != CURLM_OK) {
        Debug::LogError(std::string("Web requests: cannot start a transfer: ") + curl_multi_strerror(rc));
        return false;
    }
    r.active.push_back(Entry{static_cast<CURL*>(easy), owner});
    // Start connecting now rather than a frame later.
    int running = 0;
    // Callbacks may already run in here, but a transfer that ends at once is reported only by the
    // next Poll.
    curl_multi_perform(r.multi, &running);
    return true;
}

void WebRequests::Remove(void* easy) {
    Registry& r = Reg();
    if (!r.multi) return;
    r.Take(static_cast<CURL*>(easy));
}

void WebRequests::AddLocal(WebTransfer* owner) {
    Registry& r = Reg();
    r.Hook();
    r.active.push_back(Entry{nullptr, owner});
}

void WebRequests::RemoveLocal(WebTransfer* owner) { Reg().TakeLocal(owner); }

std::size_t WebRequests::activeCount() { return Reg().active.size(); }

void WebRequests::Poll() {
    Registry& r = Reg();
    if (r.active.empty()) return;
    if (r.multi) {
        int running = 0;
        CURLMcode rc = curl_multi_perform(r.multi, &running);
        if (rc != CURLM_OK) Debug::LogError(std::string("Web requests: ") + curl_multi_strerror(rc));

        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(r.multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            // Both values are read out first because removing the handle from the multi handle, as
            // Take does, invalidates the message.
            CURL* easy = msg->easy_handle;
            CURLcode result = msg->data.result;
            if (WebTransfer* owner = r.Take(easy)) owner->OnTransferDone(static_cast<int>(result));
        }
    }

    // Local steps, then deadlines. An owner may remove itself (or another) on the way, so walk
    // a copy and skip what is gone.
    std::vector<Entry> copy = r.active;
    for (const Entry& e : copy) {
        if (!e.easy && r.Active(e) && e.owner->Pump()) r.TakeLocal(e.owner);
    }
    auto now = std::chrono::steady_clock::now();
    // Copied afresh, since the local steps above may have removed or added entries.
    copy = r.active;
    for (const Entry& e : copy) {
        if (r.Active(e)) e.owner->CheckDeadline(now);
    }
}

}  // namespace engine

// A web request: GET, or POST with a body and headers, running asynchronously on the shared
// libcurl multi handle (engine/web/web_requests.h) and finished by the per-frame poll. A
// coroutine waits on one by yielding it (it is an AsyncOperation); dropping the last owner,
// for instance by stopping that coroutine, aborts the transfer.
//
//     auto www = std::make_shared<engine::WWW>(url);
//     co_yield www;
//     if (www->error().empty()) use(www->text());
//
// Schemes: http and https (peers verified against the system certificates) and file for
// local files. The scheme is read from the URL, never guessed: a URL without one, or with
// another, fails at once. Redirects are followed between http and https only.
//
// Limits, each failing the request with an error of its own and freeing what was read:
//   - The body may hold maxBodyBytes() (64 MiB unless set), counted after decoding; bodies
//     come plain, gzip or deflate and in no other encoding.
//   - The headers of one reply may take kMaxHeaderBytes.
//   - A file URL names a regular file ("file:///path", "file://localhost/path" or
//     "file:/path"): a folder, a FIFO or a device fails at once, without a byte read. The
//     file is read kFileBytesPerPoll at a time, one step per frame, so a large file never
//     holds up the frame loop and the timeout applies to it as to a download.
#pragma once

#include "engine/core/async_operation.h"
#include "engine/web/web_requests.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip;
class RegularFileReader;
class Texture2D;

class WWW : public AsyncOperation, private WebTransfer {
public:
    using Headers = std::map<std::string, std::string>;

    // GET.
    explicit WWW(std::string url);
    // POST of `postData` with the caller's headers (Content-Type, Content-Length and others).
    // Without a Content-Type the body goes as application/x-www-form-urlencoded.
    WWW(std::string url, std::vector<std::uint8_t> postData, Headers headers = {});
    WWW(std::string url, std::string_view postData, Headers headers = {});
    ~WWW() override;

    WWW(const WWW&) = delete;
    WWW& operator=(const WWW&) = delete;

    bool isDone() const override;
    // Empty while running and on success; otherwise what went wrong: a network failure, a
    // timeout, or an HTTP status outside 2xx ("404 Not Found").
    const std::string& error() const;
    // The body decoded as UTF-8 (a leading byte-order mark dropped, malformed sequences as
    // U+FFFD). Empty until done.
    std::string text() const;
    const std::vector<std::uint8_t>& bytes() const;
    // Response headers of the final reply with upper-case names, and "STATUS" holding the
    // status line; a "Status" header the server sends does not change it. Repeated headers
    // are joined with ", ".
    const Headers& responseHeaders() const;
    // The HTTP status of the final reply (0 for file:// and when no reply came).
    int responseCode() const;
    const std::string& url() const;
    // Download progress from 0 to 1 (0 while the length is unknown, 1 when done).
    float progress() const;
    float uploadProgress() const;
    std::size_t bytesDownloaded() const;
    // The reply decoded as an audio clip (WAV, FLAC, Ogg Vorbis, MP3), or null with the reason
    // logged when it is not one or the request failed. The clip is named after the URL's file.
    std::shared_ptr<AudioClip> audioClip() const;
    // Replaces the texture's picture with the reply, a PNG or JPEG, taking its size. False,
    // the reason logged with the URL and the texture unchanged, when the request has not
    // finished, has failed or brought no picture it can decode.
    bool LoadImageIntoTexture(Texture2D& texture) const;

    // Seconds a request may take before it fails with a timeout error; 0 for no limit.
    // A new request takes the default; a running one can be given its own.
    float timeout() const;
    void set_timeout(float seconds);
    static float defaultTimeout();
    static void set_defaultTimeout(float seconds);

    // The largest body a request takes, decoded; requests started afterwards use the new one.
    static constexpr std::size_t kDefaultMaxBodyBytes = std::size_t(64) << 20;
    static std::size_t maxBodyBytes();
    static void set_maxBodyBytes(std::size_t bytes);
    static constexpr std::size_t kMaxHeaderBytes = std::size_t(64) << 10;
    static constexpr std::size_t kFileBytesPerPoll = std::size_t(1) << 20;

    // Aborts a running transfer and releases the reply. A disposed request counts as done;
    // one disposed before it finished has an error.
    void Dispose();

    // UTF-8 percent-encoding of every byte but the unreserved ASCII characters
    // (A-Z a-z 0-9 - _ . ~), with space as "+".
    static std::string EscapeURL(std::string_view text);
    // The reverse: "+" to space, %XX to its byte (a malformed escape is kept as it is).
    static std::string UnEscapeURL(std::string_view text);

private:
    void Start(std::vector<std::uint8_t>* postData, Headers headers, bool post);
    void StartFile(std::string_view url, bool post);
    void Finish(std::string error);
    // Ends the transfer with `error`, dropping the body.
    void Fail(std::string error);
    void OnTransferDone(int curlCode) override;
    bool CheckDeadline(std::chrono::steady_clock::time_point now) override;
    bool Pump() override;
    bool AcceptBody(std::size_t more);
    void ReleaseHandle();
    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);

    std::string url_;
    void* easy_ = nullptr;
    void* requestHeaders_ = nullptr;
    std::vector<std::uint8_t> postData_;
    std::vector<std::uint8_t> body_;
    Headers responseHeaders_;
    std::string statusLine_;
    int responseCode_ = 0;
    std::string error_;
    std::string refusal_;  // why one of our callbacks stopped the transfer
    std::size_t maxBody_ = kDefaultMaxBodyBytes;
    std::size_t headerBytes_ = 0;
    bool headersEnded_ = false;
    std::unique_ptr<RegularFileReader> file_;
    bool done_ = false;
    bool disposed_ = false;
    bool httpScheme_ = false;
    float timeout_ = 0;
    std::chrono::steady_clock::time_point started_;
    std::unique_ptr<char[]> curlError_;
};

}  // namespace engine

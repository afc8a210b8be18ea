/*
 * Runs a web request from its URL to a finished body or an error text. The constructors all go
 * through Start, which picks the route by scheme: a libcurl handle for http and https, a file
 * reader for file. Data then arrives in pieces, through OnHeader and OnBody or through Pump, and
 * AcceptBody holds each piece against the size limit. Every route ends in Finish, which stores the
 * error and sets done_. Whatever ends a running transfer must take it out of WebRequests before
 * ReleaseHandle frees what it uses.
 */
#include "engine/web/www.h"

#include "engine/audio/audio_clip.h"
#include "engine/core/application.h"
#include "engine/graphics/texture2d.h"
#include "engine/log/log.h"
#include "engine/runtime/errors.h"
#include "engine/runtime/regular_file.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <new>
#include <optional>

namespace engine {
namespace {

// In seconds. Start copies this and the body limit into each request, so a later change leaves
// running requests alone.
float g_defaultTimeout = 60.0f;
std::size_t g_maxBodyBytes = WWW::kDefaultMaxBodyBytes;

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast matters: std::tolower is undefined for a negative char, which bytes from 0x80 up
    // can be.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Line ends are cut only at the back, because libcurl hands over header lines with their CR LF
// still on.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// Accepts printable ASCII without separators: "Content-Type" passes, while "X Y", "A:B" and an
// empty name do not.
bool IsToken(std::string_view name) {
    if (name.empty()) return false;
    for (unsigned char c : name) {
        if (c <= 32 || c >= 127) return false;
        if (std::string_view("()<>@,;:\\\"/[]?={}").find(static_cast<char>(c)) != std::string_view::npos)
            return false;
    }
    return true;
}

bool IsSafeValue(std::string_view value) {
    // A CR or LF would end the header line and begin another, and a NUL would cut the C string.
    // The length 3 is spelled out because the set itself contains a NUL.
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// Reason phrases for replies whose status line carries none (HTTP/2).
const char* ReasonPhrase(int status) {
    switch (status) {
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 408: return "Request Timeout";
        case 409: return "Conflict";
        case 410: return "Gone";
        case 413: return "Payload Too Large";
        case 429: return "Too Many Requests";
        case 500: return "Internal Server Error";
        case 501: return "Not Implemented";
        case 502: return "Bad Gateway";
        case 503: return "Service Unavailable";
        case 504: return "Gateway Timeout";
        // With an empty phrase the error is the bare number, such as "418".
        default: return "";
    }
}

// Copies valid UTF-8 and replaces each malformed sequence by U+FFFD.
std::string SanitizeUtf8(const std::uint8_t* p, std::size_t n) {
    static const char kReplacement[] = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(n);
    std::size_t i = 0;
    while (i < n) {
        std::uint8_t c = p[i];
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        // The lead byte gives the length and the top bits of the code point. A stray continuation
        // byte or a lead of 0xF8 and up leaves len at 0 and so counts as malformed. C3 A9 starts
        // with cp = 3 and becomes (3 << 6) | 0x29 = 0xE9.
        int len = 0;
        std::uint32_t cp = 0;
        if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; }
        // The bound is tested before the continuation bytes are read, so a sequence cut off at the
        // end of the input is not read past.
        bool ok = len > 0 && i + len <= n;
        for (int k = 1; ok && k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if (ok) {
            // Overlong forms, surrogates and values past U+10FFFF are malformed too.
            static const std::uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
            // kMin is indexed by length: C0 80 decodes to 0, below the 0x80 that two bytes must
            // reach, and is refused as overlong.
            if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) ok = false;
        }
        if (!ok) {
            out += kReplacement;
            // One broken sequence gives one replacement: E2 82 41 becomes U+FFFD followed by "A",
            // because 41 is no continuation byte and is looked at afresh.
            ++i;
            // Skip the continuation bytes that belonged to the broken sequence.
            while (i < n && (p[i] & 0xC0) == 0x80) ++i;
            continue;
        }
        out.append(reinterpret_cast<const char*>(p + i), static_cast<std::size_t>(len));
        i += static_cast<std::size_t>(len);
    }
    return out;
}

// The scheme as RFC 3986 writes it: a letter, then letters, digits, "+", "-" or ".", then
// ":" (lower-cased); nothing when the URL does not start with one.
std::optional<std::string> SchemeOf(std::string_view url) {
    std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    for (std::size_t i = 0; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        bool ok = std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'));
        if (!ok) return std::nullopt;
    }
    return Lower(url.substr(0, colon));
}

// The local path of "file:///path", "file://localhost/path" or "file:/path", %XX decoded;
// empty (with `error`) for anything else.
std::string FilePathOf(std::string_view url, std::string& error) {
    std::string_view rest = url.substr(url.find(':') + 1);
    // A query or fragment is dropped before decoding, so an escaped %3F or %23 stays part of the
    // file name.
    rest = rest.substr(0, rest.find_first_of("?#"));
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        std::size_t slash = rest.find('/');
        std::string_view host = rest.substr(0, slash);
        if (!host.empty() && Lower(host) != "localhost") {
            error = "a file URL names a file of this machine, not of \"" + std::string(host) + "\"";
            return {};
        }
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    }
    if (rest.empty() || rest[0] != '/') {
        error = "a file URL needs an absolute path";
        return {};
    }
    // %XX escapes stand for their byte; "+" is a plus in a path.
    std::string path;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        // An incomplete or non-hex escape, such as a closing "%4", is kept literally.
        if (rest[i] == '%' && i + 2 < rest.size() && std::isxdigit(static_cast<unsigned char>(rest[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(rest[i + 2]))) {
            path.push_back(static_cast<char>(std::strtol(std::string(rest.substr(i + 1, 2)).c_str(), nullptr, 16)));
            i += 2;
        } else {
            path.push_back(rest[i]);
        }
    }
    // Checked after decoding, since "%00" only becomes a NUL there. As a C string the path would
    // end at that byte and name another file.
    if (path.find('\0') != std::string::npos) {
        error = "a file URL with a NUL byte in its path";
        return {};
    }
    return path;
}

std::string HeadersTooLarge() {
    return "The reply's headers are larger than the limit of " + std::to_string(WWW::kMaxHeaderBytes) + " bytes";
}

// A missing value and "identity" both mean a plain body. The whole value is compared, so a list
// such as "gzip, deflate" is refused.
bool AcceptedEncoding(std::string_view value) {
    std::string v = Lower(Trim(value));
    return v.empty() || v == "identity" || v == "gzip" || v == "x-gzip" || v == "deflate";
}

std::string FileStem(const std::string& url) {
    std::string path = url;
    std::size_t cut = path.find_first_of("?#");
    if (cut != std::string::npos) path.resize(cut);
    std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return WWW::UnEscapeURL(name);
}

}  // namespace

WWW::WWW(std::string url) : url_(std::move(url)) { Start(nullptr, {}, false); }

WWW::WWW(std::string url, std::vector<std::uint8_t> postData, Headers headers) : url_(std::move(url)) {
    // Start moves the bytes out of this by-value parameter, so the body is not copied again.
    Start(&postData, std::move(headers), true);
}

WWW::WWW(std::string url, std::string_view postData, Headers headers) : url_(std::move(url)) {
    std::vector<std::uint8_t> bytes(postData.begin(), postData.end());
    Start(&bytes, std::move(headers), true);
}

// The registry holds a plain pointer to this object, and Dispose removes it before the memory goes
// away.
WWW::~WWW() { Dispose(); }

// Only an empty URL throws. Other failures found here leave a finished request with an error, so a
// caller handles them like a failed download. postData is read only when post is true and may
// otherwise be null.
void WWW::Start(std::vector<std::uint8_t>* postData, Headers headers, bool post) {
    if (url_.empty()) throw ArgumentError("WWW: the URL is empty");
    timeout_ = g_defaultTimeout;
    maxBody_ = g_maxBodyBytes;
    // The clock starts before connecting, so name lookup, redirects and upload all count towards
    // the timeout.
    started_ = std::chrono::steady_clock::now();

    std::optional<std::string> scheme = SchemeOf(url_);
    if (!scheme) {
        Finish("The URL has no scheme (http, https or file): " + url_);
        return;
    }
    if (*scheme == "file") {
        StartFile(url_, post);
        return;
    }
    if (*scheme != "http" && *scheme != "https") {
        Finish("Unsupported URL scheme \"" + *scheme + "\" in " + url_);
        return;
    }
    httpScheme_ = true;

    CURL* easy = curl_easy_init();
    if (!easy) {
        Finish("WWW: libcurl could not create a transfer");
        return;
    }
    easy_ = easy;
    // libcurl writes into this buffer for as long as the handle lives. It starts empty so that
    // OnTransferDone can tell whether a message was written.
    curlError_ = std::make_unique<char[]>(CURL_ERROR_SIZE);
    curlError_[0] = '\0';

    curl_easy_setopt(easy, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    // Keeps libcurl from using signals for its timeouts, which does not go well with a program
    // that has several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // libcurl decodes these itself, so OnBody receives decoded bytes and the body limit applies to
    // those.
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Beatwheel");
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, curlError_.get());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WWW::OnBody);
    // The callbacks get this raw pointer, so the object must stay at its address while the handle
    // lives; copying is deleted in the class.
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &WWW::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);

    curl_slist* list = nullptr;
    if (post) {
        postData_ = std::move(*postData);
        // The body's real length is what goes on the wire; a caller's Content-Length that
        // disagrees with it would leave the server waiting or reading into the next request.
        for (auto it = headers.begin(); it != headers.end();) {
            // Compared in lower case because the map's keys are case-sensitive and a caller may
            // write the name in any case.
            if (Lower(it->first) == "content-length") {
                std::string_view v = Trim(it->second);
                char* end = nullptr;
                std::string copy(v);
                unsigned long long n = std::strtoull(copy.c_str(), &end, 10);
                // For a body of 5 bytes "5" is kept, while "7", "5x" and an empty value are
                // dropped.
                if (copy.empty() || *end != '\0' || n != postData_.size()) {
                    Debug::LogWarning("WWW: Content-Length \"" + it->second + "\" does not match the body of " +
                                      std::to_string(postData_.size()) + " bytes; sending the body's length");
                    it = headers.erase(it);
                    continue;
                }
            }
            ++it;
        }
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // With the length given, libcurl does not look for a terminating NUL, so binary bodies go
        // out whole.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postData_.size()));
        // libcurl does not copy this data, so postData_ must stay untouched until the handle is
        // released. A null pointer would make libcurl ask a read callback for the body, hence the
        // literal for an empty one.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, postData_.empty() ? "" : reinterpret_cast<const char*>(postData_.data()));
        // No "Expect: 100-continue" round trip before large bodies.
        list = curl_slist_append(list, "Expect:");
    }
    for (const auto& [name, value] : headers) {
        // A bad header is left out and the request still goes ahead. The log names the header but
        // not its value.
        if (!IsToken(name) || !IsSafeValue(value)) {
            Debug::LogWarning("WWW: dropped a malformed request header \"" + name + "\"");
            continue;
        }
        list = curl_slist_append(list, (name + ": " + value).c_str());
    }
    // The list is used by the handle and not copied, so it is kept here for ReleaseHandle to free.
    requestHeaders_ = list;
    if (list) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);

    // This comes last because Add starts the transfer at once and the callbacks may run before it
    // returns. After a failure the handle is not in the multi handle and can be released directly.
    if (!WebRequests::Add(easy, this)) {
        ReleaseHandle();
        Finish("WWW: the transfer could not be started");
    }
}

void WWW::StartFile(std::string_view url, bool post) {
    if (post) {
        Finish("A file URL takes no body: " + std::string(url));
        return;
    }
    std::string error;
    std::string path = FilePathOf(url, error);
    if (path.empty()) {
        Finish("Cannot read " + std::string(url) + ": " + error);
        return;
    }
    auto file = std::make_unique<RegularFileReader>();
    if (!file->Open(path, error)) {
        Finish("Cannot read " + std::string(url) + ": " + error);
        return;
    }
    // A file over the limit is refused by its size, before anything is read or reserved.
    if (!AcceptBody(static_cast<std::size_t>(file->size()))) {
        Finish(refusal_);
        return;
    }
    try {
        // Reserving now brings a lack of memory to light at the start, and spares the appends in
        // Pump from moving the body as it grows.
        body_.reserve(static_cast<std::size_t>(file->size()));
    } catch (const std::bad_alloc&) {
        Finish("Not enough memory for " + std::string(url));
        return;
    }
    // A set file_ marks a local transfer as running, so it is stored only once every check has
    // passed.
    file_ = std::move(file);
    WebRequests::AddLocal(this);
}

bool WWW::AcceptBody(std::size_t more) {
    // Written as a subtraction so that the sum cannot overflow. With a limit of 100 and 60 bytes
    // held, 40 more pass (60 <= 60) and 41 do not (60 > 59).
    if (more <= maxBody_ && body_.size() <= maxBody_ - more) return true;
    refusal_ = "The reply is larger than the limit of " + std::to_string(maxBody_) + " bytes";
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    std::vector<std::uint8_t>().swap(body_);
    return false;
}

// One step reads at most one block. If each read fills its block, a file of 2.5 MiB takes three
// steps for data, and a fourth reads 0 bytes and finishes.
bool WWW::Pump() {
    if (!file_ || done_) return true;
    std::string error;
    std::vector<std::uint8_t> block(kFileBytesPerPoll);
    std::int64_t n = file_->Read(block.data(), block.size(), error);
    if (n == 0) {
        file_.reset();
        Finish("");
        return true;
    }
    // The sign is tested first, since a negative n cast to size_t would be huge. The limit is
    // checked again for each block because the file may have grown since it was opened.
    if (n < 0 || !AcceptBody(static_cast<std::size_t>(n))) {
        file_.reset();
        Fail(n < 0 ? error : refusal_);
        return true;
    }
    body_.insert(body_.end(), block.begin(), block.begin() + n);
    return false;
}

// Returning a count other than n makes libcurl abort the transfer. The reason stays in refusal_,
// where OnTransferDone picks it up.
std::size_t WWW::OnBody(char* data, std::size_t size, std::size_t count, void* self) {
    auto* www = static_cast<WWW*>(self);
    std::size_t n = size * count;
    // A plain body that announces more than the limit is refused before it is read.
    if (www->body_.empty() && !www->responseHeaders_.count("CONTENT-ENCODING")) {
        curl_off_t announced = -1;
        // Asked only for a body without an encoding, since the announced length of a compressed
        // one counts the bytes before decoding. It stays at -1 when the length is unknown.
        curl_easy_getinfo(static_cast<CURL*>(www->easy_), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        if (announced > 0 && !www->AcceptBody(static_cast<std::size_t>(announced))) return 0;
    }
    if (!www->AcceptBody(n)) return 0;
    try {
        www->body_.insert(www->body_.end(), data, data + n);
    } catch (const std::bad_alloc&) {
        www->refusal_ = "Not enough memory for the reply";
        std::vector<std::uint8_t>().swap(www->body_);
        return 0;
    }
    return n;
}

// libcurl calls this once per header line, the blank line at the end included. As with OnBody, a
// return of 0 aborts the transfer.
std::size_t WWW::OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto* www = static_cast<WWW*>(self);
    std::size_t n = size * count;
    std::string_view line = Trim(std::string_view(data, n));
    const bool statusLine = line.size() >= 5 && Upper(line.substr(0, 5)) == "HTTP/";
    // Counted per reply: a redirect's headers do not count against the final reply's.
    www->headerBytes_ = statusLine ? n : www->headerBytes_ + n;
    if (www->headerBytes_ > kMaxHeaderBytes) {
        www->refusal_ = HeadersTooLarge();
        return 0;
    }
    // Trim has removed the CR LF, so an empty line is the one that closes the headers.
    // OnTransferDone uses the flag to tell a header too long for libcurl from a real lack of
    // memory.
    www->headersEnded_ = line.empty();
    if (line.empty()) return n;
    if (statusLine) {
        // A new reply (after a redirect or an interim 100): start over.
        www->responseHeaders_.clear();
        www->statusLine_ = std::string(line);
        www->responseHeaders_["STATUS"] = www->statusLine_;
        return n;
    }
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return n;
    std::string name = Upper(Trim(line.substr(0, colon)));
    std::string value(Trim(line.substr(colon + 1)));
    // STATUS is the status line's alone; a server cannot write it.
    if (name == "STATUS") return n;
    if (name == "CONTENT-ENCODING" && !AcceptedEncoding(value)) {
        www->refusal_ = "The reply comes in the encoding \"" + value + "\", which is not accepted";
        return 0;
    }
    // "Via: a" followed by "via: b" ends as "a, b" under "VIA".
    auto [it, inserted] = www->responseHeaders_.emplace(name, value);
    if (!inserted) it->second += ", " + value;
    return n;
}

// Poll calls this after the handle has left the multi handle, so it may be cleaned up here.
void WWW::OnTransferDone(int curlCode) {
    CURL* easy = static_cast<CURL*>(easy_);
    long code = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    responseCode_ = httpScheme_ ? static_cast<int>(code) : 0;
    std::string error;
    if (curlCode == CURLE_OUT_OF_MEMORY && !headersEnded_) {
        // libcurl's own bound on a single header line, met before ours could count it.
        refusal_ = HeadersTooLarge();
    }
    // Our own reason goes first, because libcurl would only report a failed write.
    if (!refusal_.empty()) {
        error = refusal_;
        std::vector<std::uint8_t>().swap(body_);
    } else if (curlCode != CURLE_OK) {
        // The buffer usually says more than the general text for the code. One of them must yield
        // something, since an empty error means success.
        error = curlError_ && curlError_[0] ? std::string(curlError_.get())
                                            : std::string(curl_easy_strerror(static_cast<CURLcode>(curlCode)));
        if (error.empty()) error = "Network error";
    } else if (httpScheme_ && (responseCode_ < 200 || responseCode_ > 299)) {
        // "HTTP/1.1 404 Not Found" -> "404 Not Found".
        std::string reason;
        // "HTTP/2 404" has no second space, so reason stays empty and the phrase comes from the
        // table. The body is kept on an error status, so bytes() still gives the server's error
        // page.
        std::size_t sp = statusLine_.find(' ');
        if (sp != std::string::npos) {
            std::size_t sp2 = statusLine_.find(' ', sp + 1);
            if (sp2 != std::string::npos) reason = std::string(Trim(std::string_view(statusLine_).substr(sp2 + 1)));
        }
        if (reason.empty()) reason = ReasonPhrase(responseCode_);
        error = std::to_string(responseCode_);
        if (!reason.empty()) error += " " + reason;
    }
    // Only now, because the response code above was read from the handle.
    ReleaseHandle();
    // Any reply, an error status included, shows the network works.
    if (httpScheme_) Application::NoteNetworkOutcome(!statusLine_.empty());
    Finish(std::move(error));
}

// Poll ignores the result, so a request that ran out of time takes itself out of the registry
// here.
bool WWW::CheckDeadline(std::chrono::steady_clock::time_point now) {
    if (done_ || timeout_ <= 0) return false;
    auto limit = std::chrono::duration<double>(timeout_);
    if (now - started_ < limit) return false;
    // libcurl wants a handle out of the multi handle before it is cleaned up. Both removals also
    // depend on easy_ and file_, which ReleaseHandle clears.
    if (easy_) WebRequests::Remove(easy_);
    if (file_) WebRequests::RemoveLocal(this);
    ReleaseHandle();
    body_.clear();
    if (httpScheme_) Application::NoteNetworkOutcome(!statusLine_.empty());
    // A timeout of 2.5 seconds is reported as 2500 ms.
    long ms = std::lround(static_cast<double>(timeout_) * 1000.0);
    Finish("Request timed out after " + std::to_string(ms) + " ms");
    return true;
}

// Only records the outcome; callers free the handle, the file and the registry entry themselves.
void WWW::Finish(std::string error) {
    error_ = std::move(error);
    done_ = true;
}

void WWW::Fail(std::string error) {
    std::vector<std::uint8_t>().swap(body_);
    Finish(std::move(error));
}

// The handle goes first because it still points at the header list and the POST data. Each part
// may be missing, so a repeated call does nothing more.
void WWW::ReleaseHandle() {
    if (easy_) {
        curl_easy_cleanup(static_cast<CURL*>(easy_));
        easy_ = nullptr;
    }
    if (requestHeaders_) {
        curl_slist_free_all(static_cast<curl_slist*>(requestHeaders_));
        requestHeaders_ = nullptr;
    }
    file_.reset();
    std::vector<std::uint8_t>().swap(postData_);
}

// The flag turns later calls, the destructor's included, into no-ops. A request that was already
// done keeps its error, and the response headers and status stay readable.
void WWW::Dispose() {
    if (disposed_) return;
    disposed_ = true;
    if (easy_) WebRequests::Remove(easy_);
    if (file_) WebRequests::RemoveLocal(this);
    ReleaseHandle();
    if (!done_) Finish("The request was disposed before it finished");
    std::vector<std::uint8_t>().swap(body_);
}

bool WWW::isDone() const { return done_; }
const std::string& WWW::error() const { return error_; }
// Refers to the live body: it grows from poll to poll while the request runs and is emptied by
// Dispose.
const std::vector<std::uint8_t>& WWW::bytes() const { return body_; }
const WWW::Headers& WWW::responseHeaders() const { return responseHeaders_; }
int WWW::responseCode() const { return responseCode_; }
const std::string& WWW::url() const { return url_; }
std::size_t WWW::bytesDownloaded() const { return body_.size(); }
float WWW::timeout() const { return timeout_; }
// A negative value or NaN becomes 0, meaning no limit. On a running request the time still counts
// from its start, so a value already exceeded ends it at the next poll.
void WWW::set_timeout(float seconds) { timeout_ = std::max(0.0f, seconds); }
float WWW::defaultTimeout() { return g_defaultTimeout; }
void WWW::set_defaultTimeout(float seconds) { g_defaultTimeout = std::max(0.0f, seconds); }
std::size_t WWW::maxBodyBytes() { return g_maxBodyBytes; }
void WWW::set_maxBodyBytes(std::size_t bytes) { g_maxBodyBytes = bytes; }

// Decodes the whole body on every call, so a caller that needs the text repeatedly should keep the
// result.
std::string WWW::text() const {
    const std::uint8_t* p = body_.data();
    std::size_t n = body_.size();
    if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) {
        p += 3;
        n -= 3;
    }
    return SanitizeUtf8(p, n);
}

float WWW::progress() const {
    if (done_) return 1.0f;
    // An empty file reports 0 until done, which also avoids dividing by zero.
    if (file_) return file_->size() > 0 ? std::min(1.0f, float(double(body_.size()) / double(file_->size()))) : 0.0f;
    if (!easy_) return 0.0f;
    curl_off_t length = -1;
    curl_easy_getinfo(static_cast<CURL*>(easy_), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (length <= 0) return 0.0f;
    // The length counts bytes as sent and body_ holds decoded ones: 100 compressed bytes that
    // unpack to 400 would give 4, hence the cap at 1.
    return std::min(1.0f, static_cast<float>(static_cast<double>(body_.size()) / static_cast<double>(length)));
}

float WWW::uploadProgress() const {
    if (done_) return 1.0f;
    // A GET has nothing to send and stays at 0 until it is done.
    if (!easy_ || postData_.empty()) return 0.0f;
    curl_off_t sent = 0;
    curl_easy_getinfo(static_cast<CURL*>(easy_), CURLINFO_SIZE_UPLOAD_T, &sent);
    return std::min(1.0f, static_cast<float>(static_cast<double>(sent) / static_cast<double>(postData_.size())));
}

std::shared_ptr<AudioClip> WWW::audioClip() const {
    // done_ is tested before error_, because error_ is also empty while the request still runs.
    if (!done_) {
        Debug::LogError("WWW: audioClip read before the request to " + url_ + " finished");
        return nullptr;
    }
    if (!error_.empty()) {
        Debug::LogError("WWW: no audio clip from " + url_ + ": " + error_);
        return nullptr;
    }
    return AudioClip::LoadFromMemory(FileStem(url_), body_);
}

bool WWW::LoadImageIntoTexture(Texture2D& texture) const {
    if (!done_) {
        Debug::LogError("WWW: LoadImageIntoTexture before the request to " + url_ + " finished");
        return false;
    }
    if (!error_.empty()) {
        Debug::LogError("WWW: no picture from " + url_ + ": " + error_);
        return false;
    }
    // By now the request has succeeded, so a failure here concerns the picture data alone.
    if (texture.LoadImage(body_)) return true;
    Debug::LogError("WWW: the reply of " + url_ + " is no picture the texture can take");
    return false;
}

std::string WWW::EscapeURL(std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Three bytes per input byte is the most the escaping can need, so the string never has to
    // grow.
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else if (c == ' ') {
            out.push_back('+');
        } else {
            out.push_back('%');
            // The high half comes first: the byte 0xC3 becomes "%C3". The unsigned loop variable
            // keeps both indexes within 0 to 15.
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

std::string WWW::UnEscapeURL(std::string_view text) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        // Marks a character that is no hex digit, which keeps the percent sign before it as plain
        // text.
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            // "%41" gives 4 * 16 + 1 = 65, the letter "A". Output is not scanned again, so "%2B"
            // ends as a plus sign and not as a space.
            out.push_back(static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2])));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace engine

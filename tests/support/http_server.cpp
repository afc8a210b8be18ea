/*
 * Runs an httplib server on loopback and funnels its GET, POST, PUT and DELETE requests into
 * Serve. Serve records the request, picks a handler by method and path, then answers with a whole
 * body or a streamed one. Test threads and httplib's workers share the routes, records, counters
 * and stop flag, all guarded by mutex_. A single condition variable, changed_, wakes both tests
 * waiting for aborted replies and workers sleeping in Pause.
 */
#include "support/http_server.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <stdexcept>

namespace bwtest {
namespace {

bool SameName(const std::string& a, const std::string& b) {
    // The length test comes first because std::equal reads as many characters of b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::string RecordedRequest::Header(const std::string& name) const {
    // The multimap orders names by case, so a find could miss another spelling; hence the scan. A
    // header sent with an empty value also gives "", and HeaderCount tells the two apart.
    for (const auto& [k, v] : headers)
        if (SameName(k, name)) return v;
    return "";
}

std::size_t RecordedRequest::HeaderCount(const std::string& name) const {
    return static_cast<std::size_t>(
        std::count_if(headers.begin(), headers.end(), [&](const auto& kv) { return SameName(kv.first, name); }));
}

HttpServer::HttpServer() : server_(std::make_unique<httplib::Server>()) {
    // One request per connection: nothing idles in a worker when the server stops.
    server_->set_keep_alive_max_count(1);
    server_->set_keep_alive_timeout(1);
    server_->set_payload_max_length(std::size_t{64} << 20);
    // The httplib objects go to Serve as void pointers because the header forward-declares only
    // httplib::Server.
    auto dispatch = [this](const char* method) {
        return [this, method](const httplib::Request& req, httplib::Response& res) { Serve(method, &req, &res); };
    };
    // The pattern matches every path, so requests without a route are still recorded and get their
    // 404 from Serve.
    server_->Get(".*", dispatch("GET"));
    server_->Post(".*", dispatch("POST"));
    server_->Put(".*", dispatch("PUT"));
    server_->Delete(".*", dispatch("DELETE"));
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("test HTTP server: cannot bind 127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // listen_after_bind sets the running flag as it starts; wait for it (bounded).
    for (int i = 0; i < 2000 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

HttpServer::~HttpServer() {
    {
        // Setting the flag under the lock keeps a worker from missing the wake-up between testing
        // stopping_ and falling asleep in Pause. Sleepers are woken before the join, which would
        // otherwise wait out their delays.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

std::string HttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void HttpServer::Route(const std::string& method, const std::string& path, Reply reply) {
    // The lambda keeps its own reply and returns a fresh copy per request, so Serve can move the
    // body out without emptying the route.
    Route(method, path, [reply](const RecordedRequest&) { return reply; });
}

void HttpServer::Route(const std::string& method, const std::string& path, Handler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A second registration for the same method and path replaces the first; a request that
    // already copied its handler finishes with the old one.
    routes_[{method, path}] = std::move(handler);
}

std::vector<RecordedRequest> HttpServer::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

std::size_t HttpServer::requestCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_.size();
}

std::size_t HttpServer::abortedReplies() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return aborted_;
}

std::size_t HttpServer::bytesSent() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return bytesSent_;
}

bool HttpServer::WaitForAbortedReplies(std::size_t count, int timeoutMs) const {
    std::unique_lock<std::mutex> lock(mutex_);
    // The count runs from construction, so a second wait needs a higher number. Returns at once if
    // it is already reached, and false on timeout.
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return aborted_ >= count; });
}

bool HttpServer::Pause(int ms) const {
    if (ms <= 0) return true;
    std::unique_lock<std::mutex> lock(mutex_);
    // Other events notify changed_ too; the predicate sends the sleeper back to wait for the rest
    // of its time. wait_for returns the predicate's value, hence the negation.
    return !changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return stopping_; });
}

void HttpServer::Serve(const std::string& method, const void* request, void* response) {
    const auto& req = *static_cast<const httplib::Request*>(request);
    auto& res = *static_cast<httplib::Response*>(response);

    RecordedRequest rec;
    rec.method = method;
    rec.path = req.path;
    rec.target = req.target;
    for (const auto& [k, v] : req.headers) rec.headers.emplace(k, v);
    // params holds one value per name, and emplace keeps the first: "?a=1&a=2" records a as 1.
    for (const auto& [k, v] : req.params) rec.params.emplace(k, v);
    rec.body = req.body;

    Handler handler;
    {
        // Recording comes before the handler and the delay, so a test can see a request whose
        // reply is still pending. The handler is copied out and runs unlocked, so it may itself
        // call Route or requests without deadlock.
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(rec);
        auto it = routes_.find({method, req.path});
        if (it != routes_.end()) handler = it->second;
    }
    changed_.notify_all();

    Reply reply;
    if (handler) {
        reply = handler(rec);
    } else {
        reply.status = 404;
        reply.body = "no route for " + method + " " + req.path;
    }
    if (!Pause(reply.delayMs)) return;

    res.status = reply.status;
    for (const auto& [k, v] : reply.headers) res.set_header(k, v);

    if (reply.chunkBytes == 0 && !reply.cutHalfway) {
        res.set_content(reply.body, reply.contentType);
        std::lock_guard<std::mutex> lock(mutex_);
        // Counted when the body is handed to httplib, which sends it after this function returns.
        bytesSent_ += reply.body.size();
        return;
    }

    // Streamed body: pieces with pauses, or half of it and then a dropped connection.
    auto body = std::make_shared<std::string>(std::move(reply.body));
    // With a 10-byte body and chunkBytes 4, the pieces are 4, 4 and 2 bytes. With only cutHalfway
    // set, piece and stopAt are both 5: one write, then the drop. The minimum of 1 keeps piece
    // above zero for very short bodies.
    std::size_t piece = reply.chunkBytes ? reply.chunkBytes : std::max<std::size_t>(1, body->size() / 2);
    std::size_t stopAt = reply.cutHalfway ? body->size() / 2 : body->size();
    int pause = reply.chunkDelayMs;
    // The full size is announced even for a cut reply, so the client can tell that bytes are
    // missing. The provider runs after Serve has returned, which is why it shares ownership of
    // body.
    res.set_content_provider(
        body->size(), reply.contentType,
        [this, body, piece, stopAt, pause](std::size_t offset, std::size_t, httplib::DataSink& sink) {
            if (offset >= stopAt) return false;  // drop the connection
            if (!Pause(pause)) return false;
            std::size_t n = std::min(piece, stopAt - offset);
            bool ok = sink.is_writable() && sink.write(body->data() + offset, n);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                // A failed write ends the reply, so it counts at most once. Deliberate cuts and
                // server stops return earlier and are not counted as aborted.
                if (ok) bytesSent_ += n;
                else ++aborted_;
            }
            changed_.notify_all();
            return ok;
        });
}

int HttpServer::UnusedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, which getsockname then reads back; if any step
    // fails, the result is 1.
    addr.sin_port = 0;
    int port = 1;
    socklen_t len = sizeof(addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    // Bound but never listening: connections to it are refused, and closing it frees the
    // port only after this returns. The small chance that someone takes it meanwhile is
    // acceptable for tests.
    ::close(fd);
    return port;
}

}  // namespace bwtest

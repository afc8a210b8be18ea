// A small HTTP server for tests, on 127.0.0.1 at a free port, serving from its own threads.
// Each route answers with a fixed or computed reply that can be delayed, streamed slowly,
// cut off halfway, or given any status; every request that arrives is recorded.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace bwtest {

struct RecordedRequest {
    std::string method;
    std::string path;    // without the query
    std::string target;  // path and query as sent
    std::multimap<std::string, std::string> headers;
    std::map<std::string, std::string> params;  // decoded query parameters
    std::string body;

    // The first value of a header (names compare without case), or "" when absent.
    std::string Header(const std::string& name) const;
    std::size_t HeaderCount(const std::string& name) const;
};

struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain; charset=utf-8";
    std::vector<std::pair<std::string, std::string>> headers;
    int delayMs = 0;          // wait this long before answering
    std::size_t chunkBytes = 0;  // > 0: send the body in pieces of this size ...
    int chunkDelayMs = 0;        // ... with this pause before each piece
    bool cutHalfway = false;     // send the headers and half the body, then drop the connection
};

class HttpServer {
public:
    using Handler = std::function<Reply(const RecordedRequest&)>;

    HttpServer();
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:PORT" + path.
    std::string Url(const std::string& path) const;

    // Routes match the method and the exact path; anything else gets 404.
    void Route(const std::string& method, const std::string& path, Reply reply);
    void Route(const std::string& method, const std::string& path, Handler handler);

    std::vector<RecordedRequest> requests() const;
    std::size_t requestCount() const;
    // Replies whose body the client stopped reading before the end (it went away).
    std::size_t abortedReplies() const;
    // Bytes of reply bodies written so far.
    std::size_t bytesSent() const;
    // Waits (at most `timeoutMs`) until `count` replies were cut off by their client.
    bool WaitForAbortedReplies(std::size_t count, int timeoutMs) const;

    // A port on 127.0.0.1 where nothing listens right now (for connection-refused cases).
    static int UnusedPort();

private:
    void Serve(const std::string& method, const void* request, void* response);
    // Sleeps up to `ms`, returning early (false) when the server stops.
    bool Pause(int ms) const;

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool stopping_ = false;
    std::map<std::pair<std::string, std::string>, Handler> routes_;
    std::vector<RecordedRequest> requests_;
    std::size_t aborted_ = 0;
    std::size_t bytesSent_ = 0;
};

}  // namespace bwtest

// A hostile server on 127.0.0.1 and hostile local paths: every request ends with an error of
// its own, frees what it read, and never holds up the frame loop.
#include "engine/web/web_requests.h"
#include "engine/web/www.h"
#include "support/http_server.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using bwtest::HttpServer;
using bwtest::Reply;
using engine::WWW;

// Steps frames (one poll each) until the request is done; the frames it took, or -1.
int FramesUntilDone(const WWW& www, int maxFrames = 20000) {
    // Polls before it looks, so a request that was already done gives 1 and never 0; callers can
    // test for success with "> 0".
    for (int frame = 1; frame <= maxFrames; ++frame) {
        engine::WebRequests::Poll();
        if (www.isDone()) return frame;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return -1;
}

// Sets the body limit for one test.
class BodyLimit {
public:
    // The limit is shared by all requests, so the old value is saved before the new one is set.
    // The destructor puts it back even when a fatal assertion leaves the test early.
    explicit BodyLimit(std::size_t bytes) : old_(WWW::maxBodyBytes()) { WWW::set_maxBodyBytes(bytes); }
    ~BodyLimit() { WWW::set_maxBodyBytes(old_); }

private:
    std::size_t old_;
};

TEST(WebLimits, TheDefaultBodyLimitIs64MiB) { EXPECT_EQ(WWW::maxBodyBytes(), std::size_t(64) << 20); }

TEST(WebLimits, BodiesPastTheLimitFailAndAreFreedPlainOrDecoded) {
    HttpServer server;
    constexpr std::size_t kLimit = 4000;
    BodyLimit limit(kLimit);
    struct Case {
        std::size_t bytes;
        bool gzip;  // text is compressed by the server; the limit counts the decoded body
        bool ok;
    } cases[] = {
        {kLimit - 1, false, true}, {kLimit, false, true}, {kLimit + 1, false, false},
        {kLimit - 1, true, true},  {kLimit, true, true},  {kLimit + 1, true, false},
        {kLimit * 50, true, false},  // a small transfer that expands far past the limit
    };
    int route = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bytes) + (c.gzip ? " gzip" : " plain"));
        Reply reply;
        reply.body = std::string(c.bytes, 'a');
        // The content type picks the case: this server compresses text/plain and sends
        // application/octet-stream as it is.
        reply.contentType = c.gzip ? "text/plain" : "application/octet-stream";
        std::string path = "/b" + std::to_string(route++);
        server.Route("GET", path, reply);
        WWW www(server.Url(path));
        ASSERT_GT(FramesUntilDone(www), 0);
        if (c.ok) {
            EXPECT_EQ(www.error(), "");
            EXPECT_EQ(www.bytes().size(), c.bytes);
        } else {
            EXPECT_EQ(www.error(), "The reply is larger than the limit of 4000 bytes");
            EXPECT_TRUE(www.bytes().empty());
            // The capacity counts too, since a cleared vector would be empty and still hold its
            // memory.
            EXPECT_EQ(www.bytes().capacity(), 0u);
        }
        if (c.ok) {
            // Checks that the case ran as the table says: a gzip case sent plain would pass
            // without testing the decoded size. Header names are stored in upper case.
            auto encoding = www.responseHeaders().find("CONTENT-ENCODING");
            EXPECT_EQ(encoding != www.responseHeaders().end() && encoding->second == "gzip", c.gzip);
        }
    }
    EXPECT_EQ(engine::WebRequests::activeCount(), 0u);
}

TEST(WebLimits, ASlowBodyTimesOutWhileTheFramesGoOn) {
    HttpServer server;
    Reply trickle;
    trickle.body = std::string(20000, 'x');
    trickle.chunkBytes = 100;
    trickle.chunkDelayMs = 20;  // four seconds in all
    server.Route("GET", "/slow", trickle);
    WWW www(server.Url("/slow"));
    // The body is 200 chunks, 20 ms apart, so 0.3 seconds run out after about 15 of them.
    www.set_timeout(0.3f);
    int frames = FramesUntilDone(www);
    EXPECT_NE(www.error().find("timed out"), std::string::npos) << www.error();
    // With a sleep of about 1 ms between polls, 0.3 seconds leave room for far more than 10
    // frames; a poll that waited for the transfer would leave only a few.
    EXPECT_GT(frames, 10) << "each poll must return at once";
    EXPECT_TRUE(www.bytes().empty());
}

TEST(WebLimits, AForgedStatusHeaderChangesNothing) {
    HttpServer server;
    Reply missing;
    missing.status = 404;
    // Names are stored in upper case, so this header would land on the STATUS key, where the
    // reply's status line is kept. The status line has to win, in both directions.
    missing.headers = {{"Status", "200 OK"}};
    server.Route("GET", "/missing", missing);
    Reply fine;
    fine.headers = {{"Status", "500 Internal Server Error"}};
    server.Route("GET", "/fine", fine);

    // Both requests run side by side, and the polls made while waiting for `a` move `b` on as
    // well.
    WWW a(server.Url("/missing")), b(server.Url("/fine"));
    ASSERT_GT(FramesUntilDone(a), 0);
    ASSERT_GT(FramesUntilDone(b), 0);
    EXPECT_EQ(a.error(), "404 Not Found");
    EXPECT_EQ(a.responseHeaders().at("STATUS"), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(b.error(), "");
    EXPECT_EQ(b.responseHeaders().at("STATUS"), "HTTP/1.1 200 OK");
}

TEST(WebLimits, HeadersPastTheLimitAreAnErrorOfOurs) {
    HttpServer server;
    Reply many;
    // 80 headers of 1000 bytes pass 65536 only as a sum, while the giant one below passes it
    // alone; both have to give the same error.
    for (int i = 0; i < 80; ++i) many.headers.push_back({"X-Filler-" + std::to_string(i), std::string(1000, 'h')});
    server.Route("GET", "/many", many);
    Reply one;
    one.headers = {{"X-Giant", std::string(200000, 'g')}};
    server.Route("GET", "/giant", one);
    for (const char* path : {"/many", "/giant"}) {
        WWW www(server.Url(path));
        ASSERT_GT(FramesUntilDone(www), 0);
        EXPECT_EQ(www.error(), "The reply's headers are larger than the limit of 65536 bytes") << path;
    }
}

TEST(WebLimits, FileUrlsReadOnlyRegularFilesAStepPerFrame) {
    bwtest::ScratchDir dir;
    struct Refused {
        std::string url;
        std::string error;
    };
    std::vector<Refused> refused;
    for (const bwtest::SpecialPath& p : bwtest::MakeSpecialPaths(dir))
        refused.push_back({"file://" + p.path, std::string(p.is) + ", not a regular file"});
    refused.insert(refused.end(), {
        {"file://elsewhere/etc/hostname", "not of \"elsewhere\""},
        {"file:etc/hostname", "absolute path"},
        {"127.0.0.1/x", "no scheme"},
        {"gopher://127.0.0.1/x", "Unsupported URL scheme"},
    });
    for (const Refused& r : refused) {
        WWW www(r.url);
        // No poll has run yet, so the refusal must come from the constructor itself.
        EXPECT_TRUE(www.isDone()) << r.url << " must fail at once";
        EXPECT_NE(www.error().find(r.error), std::string::npos) << r.url << ": " << www.error();
    }

    // Three and a bit blocks: a frame each, and one more that meets the end of the file; in
    // any of the URL's spellings.
    const std::string big(3 * WWW::kFileBytesPerPoll + 5, 'z');
    std::ofstream(dir / "big a+b.bin", std::ios::binary) << big;
    // "%20" has to become a space while "+" stays a plus, unlike in a form body. A URL without a
    // host, the host "localhost" and a scheme in capitals must reach the same file.
    for (std::string url : {"file://" + (dir / "big%20a+b.bin"), "file:" + (dir / "big a+b.bin"),
                            "FILE://localhost" + (dir / "big a+b.bin")}) {
        WWW www(url);
        EXPECT_FALSE(www.isDone());
        EXPECT_EQ(FramesUntilDone(www), 5) << url;
        EXPECT_EQ(www.error(), "") << url;
        EXPECT_TRUE(std::string(www.bytes().begin(), www.bytes().end()) == big) << url;
    }

    // The timeout holds for files too, and so does the body limit, before a byte is read.
    WWW slow("file://" + (dir / "big a+b.bin"));
    slow.set_timeout(0.001f);
    // Lets the 1 ms run out before the first poll, so the result does not depend on how fast the
    // file is read.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    FramesUntilDone(slow);
    EXPECT_NE(slow.error().find("timed out"), std::string::npos) << slow.error();
    {
        // One byte less than the file holds, the closest limit that must refuse it. The block's
        // end restores the old limit.
        BodyLimit limit(big.size() - 1);
        WWW tooBig("file://" + (dir / "big a+b.bin"));
        EXPECT_TRUE(tooBig.isDone());
        EXPECT_NE(tooBig.error().find("larger than the limit"), std::string::npos) << tooBig.error();
    }
    // `slow` is still in scope here: a request that is done no longer counts as active, even while
    // its object lives.
    EXPECT_EQ(engine::WebRequests::activeCount(), 0u);
}

}  // namespace

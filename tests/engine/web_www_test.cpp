/*
 * Takes WWW through whole requests, over HTTP and from local files, and through the ways of
 * reading a reply: text, bytes, headers, sound and picture. A typical test registers a reply on a
 * local HTTP server, creates a WWW, polls until it is done and then compares its state with what
 * the server sent or recorded. Polling moves requests on, either directly or through a frame hook,
 * so the tests drive it themselves within a time limit. The default timeout and the reachability
 * state are shared by the whole process, so tests that change them restore or reset them.
 */
#include "engine/audio/audio_clip.h"
#include "engine/core/application.h"
#include "engine/core/frame_hooks.h"
#include "engine/graphics/texture2d.h"
#include "engine/log/log.h"
#include "engine/runtime/errors.h"
#include "engine/web/web_requests.h"
#include "engine/web/www.h"
#include "support/http_server.h"
#include "support/sound_files.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using bwtest::HttpServer;
using bwtest::Reply;
using engine::WWW;

// Polls as the player loop would, once per "frame", until the request is done (bounded).
bool Await(const WWW& www, int maxMs = 5000) {
    // A request that is already done gets no poll at all. The second look at isDone() saves the
    // sleep after the last poll. When the time runs out the result is false and the request is
    // left as it is, still running.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
    while (!www.isDone() && std::chrono::steady_clock::now() < until) {
        engine::WebRequests::Poll();
        if (!www.isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return www.isDone();
}

std::string Binary(std::size_t n) {
    std::string s(n, '\0');
    // As 31 is odd, i * 31 goes through all 256 byte values, zero included, before it repeats. The
    // i / 997 term shifts that pattern by one every 997 bytes, so a block that is lost or moved
    // tends to show in a comparison. Byte 9, for example, is 279 & 0xFF = 23.
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 31 + i / 997) & 0xFF);
    return s;
}

TEST(WWW, GetReturnsBodyHeadersAndRecordsTheRequest) {
    HttpServer server;
    Reply reply;
    reply.body = "h\xC3\xA9llo";
    reply.headers = {{"X-Answer", "42"}};
    server.Route("GET", "/song", reply);

    auto www = std::make_shared<WWW>(server.Url("/song?title=A+b&n=%C3%A9"));
    // Without a poll the request cannot be done yet, so creating it must not wait for the reply.
    EXPECT_FALSE(www->isDone());
    ASSERT_TRUE(Await(*www));
    EXPECT_EQ(www->error(), "");
    EXPECT_EQ(www->responseCode(), 200);
    EXPECT_EQ(www->text(), "h\xC3\xA9llo");
    // The accented letter takes two bytes in UTF-8, so five characters make six bytes.
    EXPECT_EQ(www->bytes().size(), 6u);
    EXPECT_EQ(www->progress(), 1.0f);
    EXPECT_EQ(www->responseHeaders().at("X-ANSWER"), "42");
    // STATUS is no header the server was told to send; it holds the reply's status line.
    EXPECT_EQ(www->responseHeaders().at("STATUS"), "HTTP/1.1 200 OK");

    auto got = server.requests();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].method, "GET");
    EXPECT_EQ(got[0].path, "/song");
    // The server records decoded parameters: "+" arrives as a space and %C3%A9 as the two bytes of
    // one letter.
    EXPECT_EQ(got[0].params.at("title"), "A b");
    EXPECT_EQ(got[0].params.at("n"), "\xC3\xA9");
    EXPECT_EQ(got[0].body, "");
    EXPECT_EQ(engine::WebRequests::activeCount(), 0u);
}

TEST(WWW, StatusOutside2xxIsAnErrorWithItsText) {
    HttpServer server;
    struct Case {
        int status;
        const char* error;
    } cases[] = {{204, ""}, {299, ""}, {404, "404 Not Found"}, {500, "500 Internal Server Error"}, {503, "503 Service Unavailable"}};
    for (const Case& c : cases) {
        Reply reply;
        reply.status = c.status;
        // HTTP allows no body in a 204 reply, so that case expects an empty text.
        reply.body = c.status == 204 ? "" : "body of " + std::to_string(c.status);
        server.Route("GET", "/s" + std::to_string(c.status), reply);
        WWW www(server.Url("/s" + std::to_string(c.status)));
        ASSERT_TRUE(Await(www)) << c.status;
        EXPECT_EQ(www.error(), c.error) << c.status;
        EXPECT_EQ(www.responseCode(), c.status);
        // The body of an error reply is still readable.
        EXPECT_EQ(www.text(), reply.body) << c.status;
    }
    // No route was registered for this path; the server answers 404 on its own.
    WWW missing(server.Url("/nothing-here"));
    ASSERT_TRUE(Await(missing));
    EXPECT_EQ(missing.error(), "404 Not Found");
}

TEST(WWW, NetworkFailuresAreErrors) {
    {
        WWW refused("http://127.0.0.1:" + std::to_string(HttpServer::UnusedPort()) + "/x");
        ASSERT_TRUE(Await(refused));
        EXPECT_NE(refused.error(), "");
        // No status line ever arrived, so the code stays 0 and only error() tells of the failure.
        EXPECT_EQ(refused.responseCode(), 0);
        EXPECT_TRUE(refused.bytes().empty());
    }
    {
        HttpServer server;
        Reply reply;
        reply.body = Binary(200000);
        // The status is the default 200, so the error has to come from the body ending early.
        reply.cutHalfway = true;
        server.Route("GET", "/cut", reply);
        WWW cut(server.Url("/cut"));
        ASSERT_TRUE(Await(cut));
        EXPECT_NE(cut.error(), "") << "a reply cut off halfway must not pass as complete";
    }
}

TEST(WWW, ReachabilityFollowsTheLastOutcome) {
    using engine::Application;
    using engine::NetworkReachability;
    // Earlier tests leave their own outcome in this shared state, so it is cleared first.
    Application::ResetForTesting();
    HttpServer server;
    Reply missing;
    missing.status = 404;
    server.Route("GET", "/missing", missing);

    WWW refused("http://127.0.0.1:" + std::to_string(HttpServer::UnusedPort()) + "/x");
    // The refused request goes first, so that the 404 below has a NotReachable to change.
    ASSERT_TRUE(Await(refused));
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
    WWW answered(server.Url("/missing"));  // an error status still reached the server
    ASSERT_TRUE(Await(answered));
    // Compares only with NotReachable, so the test does not depend on which kind of connection is
    // reported.
    EXPECT_NE(Application::internetReachability(), NetworkReachability::NotReachable);
    Application::ResetForTesting();
}

TEST(WWW, TimeoutEndsASlowRequest) {
    HttpServer server;
    Reply slow;
    slow.delayMs = 3000;
    slow.body = "late";
    server.Route("GET", "/slow", slow);

    auto started = std::chrono::steady_clock::now();
    WWW www(server.Url("/slow"));
    EXPECT_EQ(www.timeout(), WWW::defaultTimeout());
    www.set_timeout(0.2f);
    // The wait is shorter than the server's 3000 ms, so a timeout that had no effect fails here
    // instead of letting the late reply in.
    ASSERT_TRUE(Await(www, 2500));
    auto took = std::chrono::steady_clock::now() - started;
    EXPECT_NE(www.error().find("timed out"), std::string::npos) << www.error();
    // The clock was started before the request was created, so this lower bound holds wherever the
    // request begins to count its 0.2 seconds.
    EXPECT_GE(took, std::chrono::milliseconds(200));
    EXPECT_LT(took, std::chrono::milliseconds(2500));
    EXPECT_TRUE(www.bytes().empty());
    EXPECT_EQ(engine::WebRequests::activeCount(), 0u);

    // A new request takes the default.
    float old = WWW::defaultTimeout();
    // The default is read when a request is created. It can therefore be put back right after the
    // constructor: `second` keeps its 0.1 seconds and later tests do not see the change.
    WWW::set_defaultTimeout(0.1f);
    WWW second(server.Url("/slow"));
    WWW::set_defaultTimeout(old);
    EXPECT_FLOAT_EQ(second.timeout(), 0.1f);
    ASSERT_TRUE(Await(second, 2500));
    EXPECT_NE(second.error().find("timed out"), std::string::npos);
}

TEST(WWW, PostSendsTheBodyAndTheCallersHeaders) {
    HttpServer server;
    Reply ok;
    ok.body = "stored";
    server.Route("POST", "/lookup", ok);

    // The accented letter is two bytes long, and Content-Length counts bytes, which is what size()
    // gives.
    std::string body = "[\"T\xC3\xADtulo|Artist\"]";
    WWW::Headers headers{{"Content-Type", "application/json"},
                         {"Content-Length", std::to_string(body.size())},
                         {"X-Client", "beatwheel"}};
    WWW www(server.Url("/lookup"), std::vector<std::uint8_t>(body.begin(), body.end()), headers);
    ASSERT_TRUE(Await(www));
    EXPECT_EQ(www.error(), "");
    EXPECT_EQ(www.text(), "stored");

    auto got = server.requests();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].method, "POST");
    EXPECT_EQ(got[0].body, body);
    EXPECT_EQ(got[0].Header("Content-Type"), "application/json");
    // The counts matter as well as the values: a second header of the same name, added beside the
    // caller's, could hide behind a correct value.
    EXPECT_EQ(got[0].HeaderCount("Content-Type"), 1u);
    EXPECT_EQ(got[0].Header("Content-Length"), std::to_string(body.size()));
    EXPECT_EQ(got[0].HeaderCount("Content-Length"), 1u);
    EXPECT_EQ(got[0].Header("X-Client"), "beatwheel");
    // With "Expect: 100-continue" a client may wait for an interim reply before it sends the body.
    EXPECT_EQ(got[0].HeaderCount("Expect"), 0u);
}

TEST(WWW, PostRepairsAWrongContentLengthAndDropsUnsafeHeaders) {
    HttpServer server;
    server.Route("POST", "/p", Reply{});
    std::vector<std::string> warnings;
    auto token = engine::Debug::AddListener([&](const engine::LogEntry& e) {
        if (e.type == engine::LogType::Warning) warnings.push_back(e.message);
    });
    // Each header is wrong in its own way: a length of 3 for six bytes, a line break in a value
    // that would start a header of its own, and a space in a name. Each one must cost one warning,
    // which makes the three counted below.
    WWW www(server.Url("/p"), std::string_view("abcdef"),
            {{"Content-Length", "3"}, {"X-Evil", "a\r\nX-Injected: 1"}, {"Bad Name", "v"}});
    ASSERT_TRUE(Await(www));
    engine::Debug::RemoveListener(token);
    EXPECT_EQ(www.error(), "");
    auto got = server.requests();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].body, "abcdef");
    // The wrong length is replaced by the real one, while the other two headers are dropped whole.
    EXPECT_EQ(got[0].Header("Content-Length"), "6");
    EXPECT_EQ(got[0].HeaderCount("X-Injected"), 0u);
    EXPECT_EQ(got[0].HeaderCount("X-Evil"), 0u);
    EXPECT_EQ(warnings.size(), 3u);
}

TEST(WWW, FiveMegabyteBodiesBothWays) {
    HttpServer server;
    const std::string big = Binary(5 * 1024 * 1024);
    Reply download;
    download.body = big;
    download.contentType = "application/octet-stream";
    server.Route("GET", "/big", download);
    // This route answers with the number of body bytes it received, so the reply itself proves
    // that the upload arrived in full.
    server.Route("POST", "/upload", [](const bwtest::RecordedRequest& r) {
        Reply reply;
        reply.body = std::to_string(r.body.size());
        return reply;
    });

    WWW get(server.Url("/big"));
    ASSERT_TRUE(Await(get, 20000));
    EXPECT_EQ(get.error(), "");
    // Fatal on purpose: the memcmp below reads big.size() bytes from the reply and would run past
    // a shorter one.
    ASSERT_EQ(get.bytes().size(), big.size());
    EXPECT_EQ(std::memcmp(big.data(), get.bytes().data(), big.size()), 0);

    WWW post(server.Url("/upload"), std::string_view(big), {{"Content-Type", "application/octet-stream"}});
    ASSERT_TRUE(Await(post, 20000));
    EXPECT_EQ(post.error(), "");
    EXPECT_EQ(post.text(), std::to_string(big.size()));
    // The download was recorded first, so the last request is the upload.
    const std::string received = server.requests().back().body;
    EXPECT_EQ(received.size(), big.size());
    EXPECT_TRUE(received == big);
}

TEST(WWW, DroppingTheRequestHalfwayAbortsTheTransfer) {
    HttpServer server;
    Reply stream;
    stream.body = Binary(4 * 1024 * 1024);
    // 4 MiB in chunks of 16 KiB make 256 chunks; at 5 ms each the transfer lasts over a second,
    // long enough to be caught halfway.
    stream.chunkBytes = 16 * 1024;
    stream.chunkDelayMs = 5;
    server.Route("GET", "/stream", stream);

    // Held through its base class, so dropping it also checks that a request is properly destroyed
    // through an AsyncOperation pointer.
    std::shared_ptr<engine::AsyncOperation> held = std::make_shared<WWW>(server.Url("/stream"));
    // Only borrowed from `held`, and dangling once that is reset.
    auto* www = static_cast<WWW*>(held.get());
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Await would run to the end of the transfer; this loop stops at the first bytes.
    while (www->bytesDownloaded() == 0 && std::chrono::steady_clock::now() < until) {
        engine::WebRequests::Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GT(www->bytesDownloaded(), 0u);
    EXPECT_FALSE(www->isDone());
    EXPECT_GT(www->progress(), 0.0f);
    EXPECT_LT(www->progress(), 1.0f);

    held.reset();  // what stopping the waiting coroutine does
    // Checked before the next poll: the request has to leave the active ones as it is destroyed,
    // and the poll that follows must cope without it.
    EXPECT_EQ(engine::WebRequests::activeCount(), 0u);
    engine::WebRequests::Poll();
    EXPECT_TRUE(server.WaitForAbortedReplies(1, 5000));
    // Less than the whole body went out, so the server really stopped sending.
    EXPECT_LT(server.bytesSent(), stream.body.size());
}

TEST(WWW, DisposeReleasesTheReply) {
    HttpServer server;
    Reply reply;
    reply.body = "x";
    server.Route("GET", "/x", reply);
    WWW www(server.Url("/x"));
    ASSERT_TRUE(Await(www));
    www.Dispose();
    // A second Dispose must change nothing.
    www.Dispose();
    EXPECT_TRUE(www.isDone());
    EXPECT_TRUE(www.bytes().empty());

    WWW early(server.Url("/x"));
    // Disposed before any poll, the request must count as done and carry an error, so that whoever
    // waits for it does not wait forever or take it for a success.
    early.Dispose();
    EXPECT_TRUE(early.isDone());
    EXPECT_NE(early.error(), "");
}

TEST(WWW, FileUrlsReadLocalFiles) {
    bwtest::TempDir dir;
    std::string path = dir.File("data.txt");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // request opens the file.
    std::ofstream(path) << "line one\nline two";
    WWW www("file://" + path);
    ASSERT_TRUE(Await(www));
    EXPECT_EQ(www.error(), "");
    EXPECT_EQ(www.text(), "line one\nline two");
    // A file has no HTTP status, so the code is 0 even on success.
    EXPECT_EQ(www.responseCode(), 0);

    WWW missing("file://" + dir.File("absent.txt"));
    ASSERT_TRUE(Await(missing));
    EXPECT_NE(missing.error(), "");
}

TEST(WWW, BadAddressesFailWithoutReachingTheNetwork) {
    // An empty address throws, while an unsupported scheme gives a request that is done from the
    // start and holds the error.
    EXPECT_THROW(WWW(""), engine::ArgumentError);
    WWW ftp("ftp://127.0.0.1/file");
    EXPECT_TRUE(ftp.isDone());
    EXPECT_NE(ftp.error().find("Unsupported"), std::string::npos);

    // A server may not redirect a request to a local file.
    HttpServer server;
    Reply redirect;
    redirect.status = 302;
    redirect.headers = {{"Location", "file:///etc/hostname"}};
    server.Route("GET", "/r", redirect);
    WWW www(server.Url("/r"));
    ASSERT_TRUE(Await(www));
    EXPECT_NE(www.error(), "");
    // The one request is /r itself.
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST(WWW, FollowsRedirectsBetweenHttpAddresses) {
    HttpServer server;
    Reply redirect;
    redirect.status = 301;
    redirect.headers = {{"Location", server.Url("/new")}};
    server.Route("GET", "/old", redirect);
    Reply target;
    target.body = "moved here";
    target.headers = {{"X-Final", "yes"}};
    server.Route("GET", "/new", target);
    WWW www(server.Url("/old"));
    ASSERT_TRUE(Await(www));
    EXPECT_EQ(www.error(), "");
    EXPECT_EQ(www.text(), "moved here");
    // Only the last reply's headers are kept, so the Location of the first one must be gone.
    EXPECT_EQ(www.responseHeaders().count("LOCATION"), 0u);
    EXPECT_EQ(www.responseHeaders().at("X-FINAL"), "yes");
}

TEST(WWW, TextDecodesUtf8) {
    HttpServer server;
    // A byte order mark at the start is dropped, and whatever is not valid UTF-8 becomes U+FFFD,
    // the bytes EF BF BD. One mark stands for a whole broken sequence: the cut E2 99 and the
    // overlong C0 AF give one each, not two.
    struct Case {
        const char* body;
        const char* text;
    } cases[] = {
        {"plain", "plain"},
        {"\xEF\xBB\xBFwith bom", "with bom"},
        {"caf\xC3\xA9 \xE2\x99\xAA \xF0\x9F\x8E\xB5", "caf\xC3\xA9 \xE2\x99\xAA \xF0\x9F\x8E\xB5"},
        {"bad \xFF byte", "bad \xEF\xBF\xBD byte"},
        {"cut \xE2\x99", "cut \xEF\xBF\xBD"},
        {"overlong \xC0\xAF", "overlong \xEF\xBF\xBD"},
    };
    int i = 0;
    for (const Case& c : cases) {
        Reply reply;
        reply.body = c.body;
        std::string path = "/t" + std::to_string(i++);
        server.Route("GET", path, reply);
        WWW www(server.Url(path));
        ASSERT_TRUE(Await(www));
        EXPECT_EQ(www.text(), c.text) << c.body;
    }
}

TEST(WWW, EscapeURL) {
    // Each row is checked in both directions. A space turns into "+", so a real plus has to become
    // %2B to survive the way back, and a letter of two bytes gives two escapes.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {" ", "+"},
        {"&", "%26"},
        {"\xC3\xA9", "%C3%A9"},
        {"/", "%2F"},
        {"~", "~"},
        {"AZaz09-_.", "AZaz09-_."},
        {"Guns N' Roses?x=1#y", "Guns+N%27+Roses%3Fx%3D1%23y"},
        {"+%", "%2B%25"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WWW::EscapeURL(c.in), c.out) << c.in;
        EXPECT_EQ(WWW::UnEscapeURL(c.out), c.in) << c.out;
    }
    // A percent sign without two hex digits after it is no escape and stays as it is.
    EXPECT_EQ(WWW::UnEscapeURL("100%"), "100%");
    EXPECT_EQ(WWW::UnEscapeURL("%zz"), "%zz");
}

TEST(WWW, TheFrameHookDrivesRequests) {
    HttpServer server;
    Reply reply;
    reply.body = "via hook";
    server.Route("GET", "/h", reply);
    WWW www(server.Url("/h"));
    // Poll is never called here: if the request gets done, the BeforeUpdate hook has done the
    // polling.
    for (int i = 0; i < 5000 && !www.isDone(); ++i) {
        engine::RunFrameHooks(engine::FramePhase::BeforeUpdate);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(www.isDone());
    EXPECT_EQ(www.text(), "via hook");
}

TEST(WWW, AudioClipFromTheReply) {
    bwtest::TempDir dir;
    // 600 values are 300 frames of two channels, which is why samples() is expected to be 300: it
    // counts per channel.
    auto samples = bwtest::TestSamples(2 * 300);
    bwtest::WriteSound(dir.File("tone.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 22050, samples);
    HttpServer server;
    Reply reply;
    auto bytes = bwtest::ReadBytes(dir.File("tone.wav"));
    reply.body.assign(bytes.begin(), bytes.end());
    reply.contentType = "audio/wav";
    server.Route("GET", "/sounds/tone.wav", reply);

    WWW www(server.Url("/sounds/tone.wav"));
    ASSERT_TRUE(Await(www));
    auto clip = www.audioClip();
    ASSERT_NE(clip, nullptr);
    // The name comes from the last part of the URL's path, without the extension.
    EXPECT_EQ(clip->name(), "tone");
    EXPECT_EQ(clip->samples(), 300);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 22050);
    std::vector<float> data(samples.size());
    ASSERT_TRUE(clip->GetData(data, 0));
    // A 16-bit value of 16384 has to come back as 0.5. Dividing by 32768, a power of two, loses
    // nothing in a float, so an exact comparison works.
    for (std::size_t i = 0; i < samples.size(); ++i) ASSERT_EQ(data[i], samples[i] / 32768.0f) << i;

    WWW notSound(server.Url("/missing.wav"));
    ASSERT_TRUE(Await(notSound));
    EXPECT_EQ(notSound.audioClip(), nullptr);
}

TEST(WWW, LoadImageIntoTextureTakesThePicturesSizeAndABadReplyKeepsTheTexture) {
    HttpServer server;
    engine::Texture2D picture(6, 3, engine::TextureFormat::RGB24, false);
    const std::vector<std::uint8_t> png = picture.EncodeToPNG();
    server.Route("GET", "/art.png", Reply{200, std::string(png.begin(), png.end()), "image/png"});
    // Begins with the PNG signature and is sent as image/png, so only decoding can find out that
    // it is no picture.
    server.Route("GET", "/broken.png", Reply{200, "\x89PNG\r\n\x1a\nnot a picture", "image/png"});

    engine::Texture2D texture(128, 128);
    WWW art(server.Url("/art.png"));
    EXPECT_FALSE(art.LoadImageIntoTexture(texture));  // not finished yet
    ASSERT_TRUE(Await(art));
    EXPECT_TRUE(art.LoadImageIntoTexture(texture));
    // The texture was 128 by 128 and has taken the picture's size.
    EXPECT_EQ(texture.width(), 6);
    EXPECT_EQ(texture.height(), 3);

    for (const char* path : {"/broken.png", "/missing.png"}) {
        WWW bad(server.Url(path));
        ASSERT_TRUE(Await(bad));
        EXPECT_FALSE(bad.LoadImageIntoTexture(texture)) << path;
        // Still 6 wide from the good picture: a reply that fails to load must leave the texture
        // alone, whether its data is broken or the server answered 404.
        EXPECT_EQ(texture.width(), 6) << path;
    }
}

}  // namespace

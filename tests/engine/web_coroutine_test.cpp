/*
 * Runs web requests inside coroutines that the player loop steps, and checks the ways such a
 * coroutine can end. A component's coroutine creates a request, yields it and then stores the
 * outcome in the component's fields, which the tests watch while they step the world against a
 * local HTTP server. If the coroutine runs to its end, it leaves the body or an error text; if it
 * is stopped, the fields stay as they were and the request dies with the coroutine's frame.
 */
#include "engine/script/mono_behaviour.h"
#include "engine/testing/world.h"
#include "engine/web/web_requests.h"
#include "engine/web/www.h"
#include "support/http_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace {

using namespace engine;
using bwtest::HttpServer;
using bwtest::Reply;

class Downloader : public MonoBehaviour {
    BW_OBJECT(Downloader, MonoBehaviour)
public:
    std::string result;
    bool finished = false;
    // Weak, so that it watches the request without keeping it alive: expired() then tells whether
    // the coroutine's frame has let go.
    std::weak_ptr<WWW> live;

    Coroutine Fetch(std::string url) {
        auto www = std::make_shared<WWW>(std::move(url));
        live = www;
        co_yield www;
        // The text is copied out before Dispose, which empties the reply.
        result = www->error().empty() ? www->text() : "error: " + www->error();
        www->Dispose();
        finished = true;
    }
};

class WebCoroutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        go = GameObject::Create("Net");
        downloader = go->AddComponent<Downloader>();
    }
    // Frames of the player loop, with a little real time between them, while `waiting` holds.
    template <class F>
    void StepWhile(F waiting, int maxMs = 5000) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
        while (waiting() && std::chrono::steady_clock::now() < until) {
            world.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    engine::testing::World world;
    HttpServer server;
    Ref<GameObject> go;
    Ref<Downloader> downloader;
};

TEST_F(WebCoroutineTest, ACoroutineResumesWhenTheRequestIsDone) {
    Reply reply;
    reply.body = "segments";
    reply.delayMs = 50;
    server.Route("GET", "/data", reply);
    downloader->StartCoroutine(downloader->Fetch(server.Url("/data")));
    world.Step();
    EXPECT_FALSE(downloader->finished);
    StepWhile([&] { return !downloader->finished; });
    EXPECT_EQ(downloader->result, "segments");

    // Fetch only ever sets the flag, so without this reset StepWhile would return at once.
    downloader->finished = false;
    downloader->StartCoroutine(downloader->Fetch(server.Url("/absent")));
    StepWhile([&] { return !downloader->finished; });
    EXPECT_EQ(downloader->result, "error: 404 Not Found");
}

TEST_F(WebCoroutineTest, StoppingTheCoroutineHalfwayAbortsTheDownload) {
    Reply stream;
    stream.body = std::string(4 * 1024 * 1024, 'x');
    stream.chunkBytes = 16 * 1024;
    stream.chunkDelayMs = 5;
    server.Route("GET", "/song", stream);

    auto handle = downloader->StartCoroutine(downloader->Fetch(server.Url("/song")));
    // Relies on StartCoroutine running Fetch up to its yield at once: with `live` still empty, the
    // loop would end on its first check.
    StepWhile([&] {
        auto www = downloader->live.lock();
        return www && www->bytesDownloaded() == 0;
    });
    ASSERT_FALSE(downloader->live.expired());
    ASSERT_GT(downloader->live.lock()->bytesDownloaded(), 0u);

    downloader->StopCoroutine(handle);
    EXPECT_TRUE(downloader->live.expired()) << "the coroutine's frame owned the request";
    EXPECT_EQ(WebRequests::activeCount(), 0u);
    EXPECT_TRUE(server.WaitForAbortedReplies(1, 5000));
    // A few more frames show that the stopped coroutine is not resumed.
    world.Steps(3);
    EXPECT_FALSE(downloader->finished);

    // Deactivating the object stops its coroutines the same way.
    downloader->StartCoroutine(downloader->Fetch(server.Url("/song")));
    StepWhile([&] {
        auto www = downloader->live.lock();
        return www && www->bytesDownloaded() == 0;
    });
    go->SetActive(false);
    EXPECT_TRUE(downloader->live.expired());
    // The same server has already seen one aborted reply, hence 2.
    EXPECT_TRUE(server.WaitForAbortedReplies(2, 5000));
}

}  // namespace

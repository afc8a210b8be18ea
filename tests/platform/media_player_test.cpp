// The media player stand-in: items by file and web URL, their loading and failures.
#include "platform/ios/media_player.h"

#include "engine/testing/world.h"
#include "support/http_server.h"
#include "support/sound_files.h"

#include <sndfile.h>

#include <gtest/gtest.h>

#include <chrono>
#include <sys/stat.h>
#include <thread>

namespace {

using platform::MediaItem;
using platform::MediaPlayer;
using platform::MediaStatus;

class MediaPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Ten seconds at 8 kHz: three frames of loading.
        bwtest::WriteSound(dir.File("song.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, bwtest::TestSamples(80000));
    }
    // The hold is static and would carry over into the next test. Clearing it here covers a test
    // that ends before lifting it itself.
    void TearDown() override { MediaItem::HoldLoadingAt(std::nullopt); }

    // Frames until the item is loaded or failed (web items wait for their download).
    void Settle(MediaItem& item) {
        // The short sleep gives a download real time, as stepped frames alone would run through in
        // an instant. The count bounds the wait at five seconds or somewhat more. Running out is
        // not reported here: the caller's own checks then fail.
        for (int i = 0; i < 5000 && !item.fullyLoaded() && item.status() != MediaStatus::Failed; ++i) {
            world.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    bwtest::TempDir dir;
    engine::testing::World world;
};

TEST_F(MediaPlayerTest, AFileItemKnowsItsLengthAtOnceAndLoadsAFewSecondsAFrame) {
    MediaPlayer player("file://" + dir.File("song.wav"));
    MediaItem& item = player.currentItem();
    EXPECT_EQ(item.status(), MediaStatus::ReadyToPlay);
    EXPECT_DOUBLE_EQ(item.duration(), 10.0);
    std::vector<double> seen;
    item.AddObserver(MediaItem::LoadedTimeRangesKey, [&](const std::string&) {
        auto ranges = item.loadedTimeRanges();
        // An empty list of ranges is noted as 0.0, so the first value seen stands for nothing
        // loaded yet.
        seen.push_back(ranges.empty() ? 0.0 : ranges.front().duration);
    }, true);
    EXPECT_EQ(seen.size(), 1u);  // the initial notification, inside the registration
    // The hold is set before the first frame, so the loading stops at 6 seconds however many
    // frames follow.
    MediaItem::HoldLoadingAt(6.0);
    world.Steps(4);
    MediaItem::HoldLoadingAt(std::nullopt);
    world.Steps(3);
    // A frame loads four seconds: 0 to 4, then 8 cut to 6 by the hold. The two frames after that
    // change nothing and notify nobody. With the hold lifted, 6 plus 4 reaches the end at 10, and
    // the remaining frames are silent again.
    EXPECT_EQ(seen, (std::vector<double>{0.0, 4.0, 6.0, 10.0}));
    EXPECT_TRUE(item.fullyLoaded());

    player.play();
    EXPECT_EQ(player.rate(), 1.0f);
    // Thirty frames make about half a second of playing, a sixtieth each. The tolerance of 0.02 is
    // a little over one frame.
    world.Steps(30);
    EXPECT_NEAR(player.currentTime(), 0.5, 0.02);
    player.pause();
    EXPECT_EQ(player.rate(), 0.0f);
}

TEST_F(MediaPlayerTest, WebItemsLoadOnceDownloadedAndEveryBadSourceFailsWithItsReason) {
    bwtest::HttpServer server;
    // The lambda is called on the spot to turn the file's bytes into the reply's text. Building
    // the string from a range keeps zero bytes, which sound data is full of.
    server.Route("GET", "/song.wav", bwtest::Reply{200, [&] {
                     auto bytes = bwtest::ReadBytes(dir.File("song.wav"));
                     return std::string(bytes.begin(), bytes.end());
                 }(), "audio/wav"});
    server.Route("GET", "/text", bwtest::Reply{200, "no sound here"});
    // Opening a FIFO to read normally waits for a writer, and none ever comes here, so a player
    // that simply opened it would hang the test.
    ASSERT_EQ(mkfifo(dir.File("pipe.wav").c_str(), 0600), 0);
    MediaPlayer web(server.Url("/song.wav"));
    EXPECT_EQ(web.currentItem().duration(), 0.0);  // not known before the download
    Settle(web.currentItem());
    EXPECT_TRUE(web.currentItem().fullyLoaded());
    EXPECT_DOUBLE_EQ(web.currentItem().duration(), 10.0);

    struct Case {
        std::string url;
        const char* reason;
    } cases[] = {
        {server.Url("/missing.wav"), "404"},
        {server.Url("/text"), "is no sound"},
        {"file://" + dir.File("gone.wav"), "cannot be read"},
        {"file://" + dir.File("pipe.wav"), "no regular file"},  // a FIFO fails at once, never blocks
        {"music-library://item?id=5", "id 5"},
        {"ftp://host/song.wav", "not one the player can open"},
    };
    for (const Case& c : cases) {
        MediaPlayer player(c.url);
        // An item that has already failed gets no frame here, while the web addresses are stepped
        // until the server's answer is in.
        Settle(player.currentItem());
        EXPECT_EQ(player.status(), MediaStatus::Failed) << c.url;
        EXPECT_NE(player.currentItem().errorText().find(c.reason), std::string::npos) << player.currentItem().errorText();
        // Playing a failed item is allowed and changes nothing: the rate stays at zero.
        player.play();
        EXPECT_EQ(player.rate(), 0.0f);
    }
}

}  // namespace

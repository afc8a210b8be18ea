// The song list row of the player's songs: when it asks the native player for artwork, what
// it makes of the answer (and of a malformed one), its progress bar, and its tap.
#include "music/song_list_item.h"

#include "engine/graphics/sprite.h"
#include "engine/runtime/base64.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "music/music_fixture.h"
#include "music/sound_effect_manager.h"
#include "screens/song_list_dialog.h"
#include "support/music_files.h"

#include <gtest/gtest.h>

namespace {

using engine::GameObject;
using engine::LogType;
using engine::Ref;

class SongListItemTest : public bwtest::MusicTest {
protected:
    void SetUp() override {
        MusicTest::SetUp();
        const auto music = dir.path() / "Music";
        // Tagged with a picture of 300 pixels a side, while the wave file has none. The letters in
        // front of the names fix their order: the first becomes song 8 and the second song 9.
        bwtest::WriteTaggedFlac(music / "a_song.flac", 10.0f, "Covered", "Artist", "Album", "", 300);
        bwtest::WriteWav(music / "b_plain.wav", 4.0f);
        platform::MusicLibrary::set_folder(music.string());
        auto sounds = GameObject::Create("Sounds");
        sounds->AddComponent<engine::AudioSource>();
        sounds->AddComponent<SoundEffectManager>();
        player = MakePlayer();
        world.Steps(3);  // the library songs, one a frame
        // Two of the ten are the library songs, so the built-in ones take the indices 0 to 7. The
        // tests below rely on these positions.
        ASSERT_EQ(player->get_Songs().size(), 10u);

        dialog = GameObject::Create("SongList")->AddComponent<SongListDialog>();
        auto sprite = [](const char* name) {
            auto s = engine::Sprite::Create(std::make_shared<engine::Texture2D>(4, 4), engine::Rect(0, 0, 4, 4), {0.5f, 0.5f});
            s->set_name(name);
            return s;
        };
        // The order matters: a row takes entry 0 when its song is not playing and entry 1 when it
        // is.
        dialog->playStateSprites = {sprite("idle"), sprite("playing")};
        dialog->defaultArtwork = sprite("default");
    }

    // A row as the dialog binds it: named by its class and index, with its texts and images.
    Ref<SongListItem> MakeRow(int index) {
        auto row = GameObject::Create("SongListItem_" + std::to_string(index))->AddComponent<SongListItem>();
        auto child = [&](const char* name) {
            auto go = GameObject::Create(name);
            go->transform()->SetParent(row->transform(), false);
            return go;
        };
        row->titleText = child("Title")->AddComponent<engine::Text>();
        row->artistText = child("Artist")->AddComponent<engine::Text>();
        row->durationText = child("Duration")->AddComponent<engine::Text>();
        row->categoryText = child("Category")->AddComponent<engine::Text>();
        row->playStateIcon = child("State")->AddComponent<engine::Image>();
        row->progressImage = child("Progress")->AddComponent<engine::Image>();
        row->playingIndicator = child("Playing")->AddComponent<engine::Image>();
        row->artworkImage = child("Artwork")->AddComponent<engine::Image>();
        return row;
    }

    Ref<MusicPlayer> player;
    Ref<SongListDialog> dialog;
};

// The three cases at index 8 differ from the one that asks in a single condition each, so a
// failure names the condition that was ignored. GameConfig's busy flag is what a row takes as
// being short of memory.
TEST_F(SongListItemTest, ArtworkIsAskedForOnlyForALibrarySongWithoutOneOnceTheListScrolledWithMemoryToSpare) {
    const struct {
        const char* name;
        int index;
        bool flag;
        bool lowMemory;
        bool requested;
    } cases[] = {
        {"a built-in song", 0, true, false, false},
        {"before the list scrolled", 8, false, false, false},
        {"once it scrolled", 8, true, false, true},
        {"short of memory", 8, true, true, false},
    };
    for (const auto& c : cases) {
        dialog->artworkRequested = c.flag;
        GameConfig::set_Busy(c.lowMemory);
        auto row = MakeRow(c.index);
        row->SetIndex(c.index);
        EXPECT_EQ(row->artworkRequested, c.requested) << c.name;
        // The image never waits for an answer: it shows the song's own artwork if there is one and
        // the default otherwise, even while a request is pending.
        EXPECT_EQ(row->artworkImage->sprite(), player->get_Songs()[static_cast<std::size_t>(c.index)]->get_Artwork()
                                                   ? player->get_Songs()[static_cast<std::size_t>(c.index)]->get_Artwork()
                                                   : dialog->defaultArtwork)
            << c.name;
        // Destroyed at once, because the next row may have the same index and therefore the same
        // object name.
        engine::Object::DestroyImmediate(row->gameObject());
    }
}

TEST_F(SongListItemTest, AnAnswerBecomesASpriteOfItsSizeNamedWithTheIndexThatOtherRowsShowWithoutAsking) {
    dialog->artworkRequested = true;
    auto row = MakeRow(8);
    row->SetIndex(8);
    ASSERT_TRUE(row->artworkRequested);
    // The answer arrives in a later step and clears the flag, so the flag doubles as the sign that
    // it has been handled.
    for (int i = 0; i < 10 && row->artworkRequested; ++i) world.Step();
    ASSERT_FALSE(row->artworkRequested);

    const std::shared_ptr<engine::Sprite>& sprite = row->artworkImage->sprite();
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->name(), "8");
    EXPECT_EQ(sprite->rect().width, 300.0f);
    EXPECT_EQ(sprite->rect().height, 300.0f);
    EXPECT_EQ(sprite->normalizedPivot(), engine::Vector2(0.0f, 0.0f));
    // The sprite is kept on the song and not just in the row. That is why a second binding, or
    // another row with the same index, shows it without a new request.
    EXPECT_EQ(player->get_Songs()[8]->get_Artwork(), sprite);

    row->SetIndex(8);
    EXPECT_FALSE(row->artworkRequested);
    auto other = MakeRow(8);
    other->SetIndex(8);
    EXPECT_FALSE(other->artworkRequested);
    EXPECT_EQ(other->artworkImage->sprite(), sprite);
}

// An answer has the form width|||height|||picture in Base64. Each case breaks one part of it; in
// the last, a width of 9 is claimed for a picture 8 pixels wide.
TEST_F(SongListItemTest, AMalformedAnswerIsLoggedAndNoLongerHoldsTheRequest) {
    const std::string png = engine::Base64Encode(bwtest::PicturePng(8, 8));
    const std::pair<const char*, std::string> cases[] = {
        {"two parts", "300|||300"},
        {"a width that is no number", "wide|||300|||" + png},
        {"not Base64", "8|||8|||*not*base64*"},
        {"no picture", "8|||8|||" + engine::Base64Encode(std::vector<std::uint8_t>{'h', 'i'})},
        {"a size past the picture", "9|||8|||" + png},
    };
    auto row = MakeRow(9);
    row->SetIndex(9);
    const auto before = row->artworkImage->sprite();
    for (const auto& [name, message] : cases) {
        // Emptied for each case, so that every malformed answer has to log its own error.
        world.ClearLog();
        // Set by hand, since each answer clears it. A flag left standing would keep the row from
        // asking again.
        row->artworkRequested = true;
        row->GetAlbumArtwork(message);
        EXPECT_FALSE(row->artworkRequested) << name;
        EXPECT_EQ(row->artworkImage->sprite(), before) << name;
        EXPECT_TRUE(world.Logged(LogType::Error, "the artwork answer is malformed")) << name;
    }
    EXPECT_FALSE(player->get_Songs()[9]->get_Artwork());
    // After all the refused answers a good one is still accepted by the same row.
    row->GetAlbumArtwork("8|||8|||" + png);
    EXPECT_EQ(row->artworkImage->sprite()->rect().width, 8.0f);
}

TEST_F(SongListItemTest, TheProgressOfThePlayingRowFollowsItsTimeAndReturnsToZeroWhenThePlayerStops) {
    auto row = MakeRow(1);
    row->SetIndex(1);
    player->PlaySong(1);
    world.RunFor(2.5f);
    // In milliseconds, so the fill times the duration gives the time shown: about 2000 after 2.5 s
    // of play.
    const float duration = player->get_Songs()[1]->get_Duration();
    // Updated once a second: last at two seconds.
    EXPECT_NEAR(row->progressImage->fillAmount() * duration, 2000.0f, 50.0f);
    EXPECT_TRUE(row->progressImage->gameObject()->activeSelf());
    player->Stop();
    EXPECT_EQ(row->progressImage->fillAmount(), 0.0f);
    // Longer than the one second between updates, so a routine that survived the stop would have
    // moved the bar again.
    world.RunFor(1.5f);
    EXPECT_EQ(row->progressImage->fillAmount(), 0.0f);

    auto other = MakeRow(2);
    other->SetIndex(2);
    // The first row was bound to song 1 and the other to song 2, so with song 3 playing neither
    // may keep a progress routine.
    player->PlaySong(3);  // neither row's song
    world.RunFor(1.5f);
    EXPECT_EQ(row->progressImage->fillAmount(), 0.0f);
    EXPECT_FALSE(row->progressRoutine.isRunning());
    EXPECT_FALSE(other->progressRoutine.isRunning());
}

TEST_F(SongListItemTest, ATapTurnsTheMusicOnPlaysTheRowsSongAndClosesTheDialog) {
    // Music starts switched off, so the tap has to turn it on before the song can be heard.
    GameConfig::set_MusicOn(0);
    auto row = MakeRow(2);
    row->SetIndex(2);
    EXPECT_EQ(row->playStateIcon->sprite(), dialog->playStateSprites[0]);
    row->OnClick();
    EXPECT_EQ(GameConfig::get_MusicOn(), 1);
    EXPECT_EQ(player->get_CurrentIndex(), 2);
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_FALSE(dialog->gameObject()->activeSelf());
    // Bound once more, because the icons are chosen while binding. The playing row then hides its
    // artwork and shows the indicator in its place.
    row->SetIndex(2);
    EXPECT_EQ(row->playStateIcon->sprite(), dialog->playStateSprites[1]);
    EXPECT_FALSE(row->artworkImage->enabled());
    EXPECT_TRUE(row->playingIndicator->enabled());
}

}  // namespace

/*
 * Checks what a song record makes of the texts it is built from. The duration arrives as text in
 * milliseconds and is shown as minutes and seconds, unknown names are replaced by a placeholder,
 * and a texture becomes a sprite. The record stands alone here, without a world or a player.
 */
#include "music/song_record.h"

#include "engine/graphics/sprite.h"
#include "engine/graphics/texture2d.h"
#include "engine/runtime/errors.h"
#include "music/song_data_protocol.h"

#include <gtest/gtest.h>

namespace {

// Leaves the artwork and the store address out, so that a test names only the texts it is about.
SongRecord Song(const std::string& durationText, const std::string& artist = "Artist", const std::string& album = "Album") {
    return SongRecord("url", "Title", artist, album, durationText, "", nullptr, std::nullopt);
}

// For example, 215000 ms are 215 s, that is 3 minutes and 35 seconds.
TEST(SongRecordTest, DurationTextShowsWholeMinutesAndTruncatedSeconds) {
    struct Case {
        const char* durationMs;
        const char* text;
    } cases[] = {
        {"215000", "3:35"},
        {"59999", "0:59"},  // truncated, not rounded
        {"60000", "1:00"},
        {"60999", "1:00"},
        {"15359000", "255:59"},
        {"15360000", "0:00"},  // 256 minutes: minutes kept modulo 256
        {"1,500", "0:01"},     // group separators read as wire numbers do (invariant culture)
        {"1.8e5", "3:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(Song(c.durationMs).GetDurationText(), c.text) << c.durationMs;
}

TEST(SongRecordTest, UnknownTextsBecomeThePlaceholderAndANewRecordHasNothingLoaded) {
    // The word is matched inside a longer text and in any case: "Various UNKNOWN artists" is
    // replaced as a whole.
    SongRecord song("url", "Unknown", "Various UNKNOWN artists", "", "1000", "", nullptr, std::nullopt);
    EXPECT_EQ(song.get_Title(), SongData::RecordPlaceholder);
    EXPECT_EQ(song.get_Artist(), SongData::RecordPlaceholder);
    EXPECT_EQ(song.get_Album(), "");  // empty stays empty
    EXPECT_EQ(song.category, SongData::RecordPlaceholder);
    EXPECT_FALSE(song.segments.has_value());
    EXPECT_FALSE(song.get_Artwork());
    EXPECT_FALSE(song.get_StoreUrl().has_value());
    EXPECT_EQ(SegmentFileName(song), "- - -.segments");
    // The number is read while the record is built, so a bad text throws here and not when the
    // duration is first shown.
    EXPECT_THROW(Song("three minutes"), engine::FormatError);
}

TEST(SongRecordTest, ArtworkFromATextureCoversTheWholeTexture) {
    // Width and height differ, so a sprite that mixed them up would be noticed.
    auto texture = std::make_shared<engine::Texture2D>(128, 64);
    SongRecord song("url", "T", "A", "B", "1000", "id", texture, "https://store.example/song");
    ASSERT_TRUE(song.get_Artwork());
    EXPECT_EQ(song.get_Artwork()->rect().width, 128.0f);
    EXPECT_EQ(song.get_Artwork()->rect().height, 64.0f);
    EXPECT_EQ(song.get_Artwork()->normalizedPivot().x, 0.5f);
    EXPECT_EQ(song.get_StoreUrl(), "https://store.example/song");
}

}  // namespace

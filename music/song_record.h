// SongRecord: one song of any source - a built-in song, a song of the music folder, an entry
// of an online list or of the backend catalogue. It holds the texts shown for the song, where
// it plays from, its length, its artwork, its category and its segments.
//
//     SongRecord song(url, "Title", "Artist", "Album", "215000", "", nullptr, std::nullopt);
//     song.get_Duration();        // 215000 ms
//     song.GetDurationText();     // "3:35"
//     song.segments.reset();      // not loaded yet; an empty list: looked up, none found
//
// A title, artist or album whose lower-cased text contains SongData::MissingValueMarker is
// stored as SongData::RecordPlaceholder; an empty album stays empty. The duration text is read
// with the invariant culture (group separators and an exponent allowed); a text that is not a
// number throws engine::FormatError and no record is made. The category starts as the
// placeholder, the segments as absent. `segments`, `category` and `artwork` are written
// directly by their owners (the music player, the segment download, the category lookups).
#pragma once

#include "music/song_segment.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Sprite;
class Texture2D;
}  // namespace engine

class SongRecord {
public:
    SongRecord(std::string url, const std::string& title, const std::string& artist, const std::string& album,
               const std::string& durationText, std::string storeItemId,
               std::shared_ptr<engine::Texture2D> artworkTexture, std::optional<std::string> storeUrl);

    const std::string& get_Title() const { return title_; }
    const std::string& get_Artist() const { return artist_; }
    const std::string& get_Album() const { return album_; }
    const std::string& get_Url() const { return url_; }
    const std::string& get_StoreItemId() const { return storeItemId_; }
    // Absent for built-in and library songs.
    const std::optional<std::string>& get_StoreUrl() const { return storeUrl_; }
    // Milliseconds.
    float get_Duration() const { return duration_; }
    const std::shared_ptr<engine::Sprite>& get_Artwork() const { return artwork; }
    void set_Artwork(std::shared_ptr<engine::Sprite> sprite) { artwork = std::move(sprite); }

    // The artwork becomes a sprite over the whole texture, pivot at its centre.
    void SetArtworkFromTexture(const std::shared_ptr<engine::Texture2D>& texture);
    // Minutes (modulo 256) and whole seconds, as SongData::DurationFormat: "3:35".
    std::string GetDurationText() const;

    // Absent until loaded or downloaded; empty: looked up and none found, or downloading.
    std::optional<std::vector<SongSegment>> segments;
    std::string category;
    // Released for library songs when memory runs low.
    std::shared_ptr<engine::Sprite> artwork;

private:
    std::string title_;
    std::string artist_;
    std::string album_;
    std::string url_;
    std::string storeItemId_;
    std::optional<std::string> storeUrl_;
    float duration_ = 0.0f;
};

// The file name of a song's segment list, and of its category: title, separator, artist and
// the extension, the texts exactly as the record holds them (FileStore encodes the name).
std::string SegmentFileName(const SongRecord& song);
std::string CategoryFileName(const SongRecord& song);

/*
 * Turns the texts a song source delivers into one record, and derives the play time and the file
 * names from it. The constructor cleans title, artist and album before storing them, so whatever
 * is later built from the getters, the file names included, already carries the placeholder.
 */
#include "music/song_record.h"

#include "engine/graphics/sprite.h"
#include "engine/graphics/texture2d.h"
#include "engine/runtime/format.h"
#include "engine/runtime/number_text.h"
#include "engine/runtime/text.h"
#include "music/song_data_protocol.h"

#include <cmath>
#include <cstdint>

namespace {

std::string OrPlaceholder(const std::string& text) {
    // The marker may stand anywhere in the text and the whole text is then replaced. Only the text
    // is lower-cased, so the marker itself has to be lower case to match.
    if (engine::Contains(engine::ToLower(text), SongData::MissingValueMarker))
        return std::string(SongData::RecordPlaceholder);
    return text;
}

}  // namespace

SongRecord::SongRecord(std::string url, const std::string& title, const std::string& artist,
                       const std::string& album, const std::string& durationText, std::string storeItemId,
                       std::shared_ptr<engine::Texture2D> artworkTexture, std::optional<std::string> storeUrl)
    : title_(OrPlaceholder(title)),
      artist_(OrPlaceholder(artist)),
      album_(OrPlaceholder(album)),
      url_(std::move(url)),
      storeItemId_(std::move(storeItemId)) {
    duration_ = engine::ParseFloat(durationText, engine::NumberStyles::Float | engine::NumberStyles::AllowThousands);
    category = std::string(SongData::RecordPlaceholder);
    if (artworkTexture) SetArtworkFromTexture(artworkTexture);
    storeUrl_ = std::move(storeUrl);
}

// The texture is dereferenced for its size, so it must not be null; the constructor checks before
// calling.
void SongRecord::SetArtworkFromTexture(const std::shared_ptr<engine::Texture2D>& texture) {
    artwork = engine::Sprite::Create(
        texture, engine::Rect(0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height())),
        engine::Vector2(0.5f, 0.5f));
}

std::string SongRecord::GetDurationText() const {
    float seconds = duration_ / 1000.0f;
    // 215000 ms gives 215 s: floor(215 / 60) = 3 minutes and a remainder of 35. Going through a
    // 64-bit integer keeps the narrowing defined for minutes above 255; 256 wraps to 0.
    auto minutes = static_cast<std::uint8_t>(static_cast<std::int64_t>(std::floor(seconds / 60.0f)) & 0xFF);
    auto rest = static_cast<std::uint8_t>(static_cast<std::int64_t>(std::fmod(seconds, 60.0f)) & 0xFF);
    return engine::Format(SongData::DurationFormat, minutes, rest);
}

// Album and URL take no part, so two songs with the same title and artist share one file.
std::string SegmentFileName(const SongRecord& song) {
    return song.get_Title() + std::string(SongData::TitleArtistSeparator) + song.get_Artist() +
           std::string(SongData::SegmentFileExtension);
}

std::string CategoryFileName(const SongRecord& song) {
    return song.get_Title() + std::string(SongData::TitleArtistSeparator) + song.get_Artist() +
           std::string(SongData::CategoryFileExtension);
}

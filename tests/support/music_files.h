// Music-folder fixtures for the music tests: tagged and untagged sound files written with
// libsndfile and tagged with TagLib, with covers made by the engine's texture.
#pragma once

#include "engine/graphics/texture2d.h"
#include "support/sound_files.h"

#include <sndfile.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/xiphcomment.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace bwtest {

// A PNG picture of w x h pixels.
inline std::vector<std::uint8_t> PicturePng(int w, int h) {
    engine::Texture2D texture(w, h, engine::TextureFormat::RGB24, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) texture.SetPixel(x, y, engine::Color(x / float(w), y / float(h), 0.5f, 1.0f));
    return texture.EncodeToPNG();
}

// A mono FLAC of `seconds` at 8 kHz, tagged when title is given, with an embedded PNG cover
// of coverSide pixels when it is above 0.
inline void WriteTaggedFlac(const std::filesystem::path& path, float seconds, const std::string& title,
                            const std::string& artist, const std::string& album, const std::string& genre = "",
                            int coverSide = 0) {
    std::filesystem::create_directories(path.parent_path());
    WriteSound(path.string(), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 8000,
               TestSamples(static_cast<std::size_t>(seconds * 8000)));
    if (title.empty()) return;
    TagLib::FLAC::File file(path.c_str());
    TagLib::Ogg::XiphComment* tag = file.xiphComment(true);
    tag->setTitle(TagLib::String(title, TagLib::String::UTF8));
    tag->setArtist(TagLib::String(artist, TagLib::String::UTF8));
    tag->setAlbum(TagLib::String(album, TagLib::String::UTF8));
    if (!genre.empty()) tag->setGenre(genre);
    if (coverSide > 0) {
        auto png = PicturePng(coverSide, coverSide);
        auto* picture = new TagLib::FLAC::Picture;
        picture->setType(TagLib::FLAC::Picture::FrontCover);
        picture->setMimeType("image/png");
        picture->setData(TagLib::ByteVector(reinterpret_cast<const char*>(png.data()), static_cast<unsigned>(png.size())));
        file.addPicture(picture);
    }
    file.save();
}

inline void WriteWav(const std::filesystem::path& path, float seconds) {
    std::filesystem::create_directories(path.parent_path());
    WriteSound(path.string(), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, TestSamples(static_cast<std::size_t>(seconds * 8000)));
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

}  // namespace bwtest

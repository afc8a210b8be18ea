// bw_songs OUTPUT_DIR: writes every built-in song of music/built_in_songs.h as
// OUTPUT_DIR/songs/<file>.flac (mono, 16-bit, 44.1 kHz), its cover as
// OUTPUT_DIR/covers/<file>.png, and the song-data server's file OUTPUT_DIR/songs/song_data.json.
#include "music/built_in_songs.h"
#include "tools/songs/song_synth.h"

#include <sndfile.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// Writes to a ".tmp" name beside the target and then renames it, so the final name is not open for
// writing while the bytes go out. The rename replaces a file left by an earlier run.
bool WriteBytes(const fs::path& path, const void* data, std::size_t size) {
    fs::path temp = path;
    temp += ".tmp";
    {
        // The stream lives in this inner block so that it is flushed and closed before the rename;
        // some systems refuse to rename a file that is still open.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) return false;
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    return !ec;
}

// Expects samples within -1 to 1, which libsndfile scales to 16-bit values. The temporary name
// hides the extension, but the format comes from info.
bool WriteFlac(const fs::path& path, const BuiltInSongs::Song& song, const std::vector<float>& samples) {
    fs::path temp = path;
    temp += ".tmp";
    SF_INFO info{};
    info.samplerate = BuiltInSongs::SampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(temp.string().c_str(), SFM_WRITE, &info);
    if (!file) return false;
    // The tags are set before any samples, because FLAC keeps them in blocks ahead of the audio.
    sf_set_string(file, SF_STR_TITLE, song.title);
    sf_set_string(file, SF_STR_ARTIST, song.artist);
    sf_set_string(file, SF_STR_ALBUM, song.album);
    // With one channel a sample is also a frame, so the counts compare directly. The count is
    // checked after sf_close, so the handle is released on a short write too.
    const sf_count_t wrote = sf_write_float(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(file);
    if (wrote != static_cast<sf_count_t>(samples.size())) return false;
    std::error_code ec;
    fs::rename(temp, path, ec);
    return !ec;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bw_songs OUTPUT_DIR\n");
        return 2;
    }
    const fs::path root = argv[1];
    const fs::path songDir = root / BuiltInSongs::SongFolder;
    const fs::path coverDir = root / BuiltInSongs::CoverFolder;
    std::error_code ec;
    fs::create_directories(songDir, ec);
    fs::create_directories(coverDir, ec);
    if (ec) {
        std::fprintf(stderr, "bw_songs: cannot create %s: %s\n", root.string().c_str(), ec.message().c_str());
        return 1;
    }
    // The first failure ends the run with 1; songs already written stay.
    for (const BuiltInSongs::Song& song : BuiltInSongs::All) {
        const fs::path flac = songDir / (std::string(song.file) + ".flac");
        if (!WriteFlac(flac, song, songs::RenderSong(song))) {
            std::fprintf(stderr, "bw_songs: cannot write %s\n", flac.string().c_str());
            return 1;
        }
        const auto png = songs::EncodePng(songs::DrawCover(song), BuiltInSongs::CoverSize, BuiltInSongs::CoverSize);
        const fs::path cover = coverDir / (std::string(song.file) + ".png");
        if (!WriteBytes(cover, png.data(), png.size())) {
            std::fprintf(stderr, "bw_songs: cannot write %s\n", cover.string().c_str());
            return 1;
        }
    }
    // Comes last, so a run that fails on a song leaves no new list naming files it did not write.
    const std::string json = songs::SongDataJson();
    // The JSON gives its files folder as "..", so it must lie one level below the output folder.
    if (!WriteBytes(songDir / BuiltInSongs::SongDataFile, json.data(), json.size())) {
        std::fprintf(stderr, "bw_songs: cannot write the song data\n");
        return 1;
    }
    std::printf("bw_songs: %zu songs in %s\n", BuiltInSongs::All.size(), songDir.string().c_str());
    return 0;
}

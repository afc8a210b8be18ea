// The song generator's music: one built-in song of music/built_in_songs.h rendered as mono
// samples in [-1, 1] at BuiltInSongs::SampleRate, exactly BuiltInSongs::DurationSamples long.
// A kick falls on every beat of the grid; bass, hats, snare and the lead come in with the
// sections' levels; the pad plays the song's chords throughout.
#pragma once

#include "music/built_in_songs.h"

#include <cstdint>
#include <vector>

namespace songs {

std::vector<float> RenderSong(const BuiltInSongs::Song& song);

// A square picture of BuiltInSongs::CoverSize pixels, RGB rows from the top, drawn from the
// song's tempo and seed.
std::vector<std::uint8_t> DrawCover(const BuiltInSongs::Song& song);
// The picture as a PNG file (zlib-compressed, no filter).
std::vector<std::uint8_t> EncodePng(const std::vector<std::uint8_t>& rgb, int width, int height);

// The song-data server's file: every built-in song with its category, beat grid and segments,
// and the built-in songs as the store lists of every country.
std::string SongDataJson();

}  // namespace songs

/*
 * Turns a song's description (seed, tempo, sections, step masks) into its audio, its cover picture
 * and its entry in the song-data JSON. RenderSong adds every voice into one Mix buffer and scales
 * the sum at the end; DrawCover paints RGB bytes that EncodePng packs. SongDataJson takes its
 * section times from the same BuiltInSongs functions as RenderSong, so the listed segments match
 * what is heard. Random choices come from local Lcg generators seeded by the song, so the order of
 * draws is part of the result: an added or moved draw changes the output. Nothing is shared
 * between calls.
 */
#include "tools/songs/song_synth.h"

#include "music/song_data_protocol.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace songs {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRate = BuiltInSongs::SampleRate;
constexpr int kStepsPerBeat = 4;  // sixteenth notes

// A small deterministic generator (the same song on every build and machine).
struct Lcg {
    std::uint32_t state;
    std::uint32_t Next() {
        // Unsigned arithmetic wraps at 32 bits, which the generator relies on.
        state = state * 1664525u + 1013904223u;
        // The low 8 bits are dropped because they repeat quickly: both constants are odd, so the
        // lowest bit merely flips each time. 24 bits remain; from state 0 the first result is
        // 3960563.
        return state >> 8;
    }
    // Divides by 2 to the 24th, so the result is at least 0 and below 1: 3960563 gives about
    // 0.236.
    double Unit() { return static_cast<double>(Next() & 0xFFFFFF) / 16777216.0; }
};

// Equal temperament around MIDI note 69 at 440 Hz; 12 semitones down, note 57 gives 220 Hz.
double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Semitones of scale degree d (0-based, may pass an octave) in a major or minor key.
int Degree(int d, bool minor) {
    static constexpr int major[7] = {0, 2, 4, 5, 7, 9, 11};
    static constexpr int minorScale[7] = {0, 2, 3, 5, 7, 8, 10};
    // Rounds down for negative degrees, where plain division would round toward zero and leave a
    // negative index. d = -1 gives octave -1 and i = 6, in major -12 + 11 = -1, the semitone below
    // the root; d = 9 gives octave 1 and i = 2, so 16.
    const int octave = d >= 0 ? d / 7 : (d - 6) / 7;
    const int i = d - octave * 7;
    return octave * 12 + (minor ? minorScale[i] : major[i]);
}

// The highest bit is step 0, so a mask reads from left to right: 0x8888 sounds on steps 0, 4, 8
// and 12. Steps from 16 on wrap around.
bool Step(std::uint16_t mask, int step) { return (mask >> (15 - (step % 16))) & 1u; }

// A mono buffer of fixed length. Voices are summed without a limit, so values may pass 1 until
// RenderSong scales them.
class Mix {
public:
    explicit Mix(std::size_t samples) : out_(samples, 0.0f) {}
    std::vector<float>& samples() { return out_; }

    // Adds a voice from `start` seconds for `seconds`; f(t) gives the sample at t seconds
    // into the note.
    template <class F>
    void Add(double start, double seconds, float gain, F f) {
        const auto first = static_cast<std::int64_t>(start * kRate);
        const auto count = static_cast<std::int64_t>(seconds * kRate);
        // f is called in time order, once per sample that lands in the buffer, and is finished
        // with when Add returns. Voices that keep state between samples depend on this.
        for (std::int64_t i = 0; i < count; ++i) {
            const std::int64_t at = first + i;
            if (at < 0) continue;
            // A note running past the end of the clip is cut there; the buffer never grows.
            if (at >= static_cast<std::int64_t>(out_.size())) break;
            out_[static_cast<std::size_t>(at)] += gain * static_cast<float>(f(static_cast<double>(i) / kRate));
        }
    }

private:
    std::vector<float> out_;
};

double Kick(double t) {
    // The phase is the integral of 45 + 110 * exp(-30t) Hz, so the pitch drops smoothly from 155
    // Hz towards 45 Hz. Putting the falling frequency straight into sin(2 * pi * f * t) would bend
    // the pitch wrongly.
    const double phase = 2.0 * kPi * (45.0 * t + (110.0 / 30.0) * (1.0 - std::exp(-30.0 * t)));
    // The second term is the click of the attack, down to about a third after 5 ms.
    return std::sin(phase) * std::exp(-9.0 * t) + 0.3 * std::exp(-200.0 * t);
}

double Lead(BuiltInSongs::Lead kind, double hz, double t) {
    // Position within the current cycle, from 0 up to 1: 2p - 1 is a sawtooth, and comparing p
    // with 0.5 gives a square wave.
    const double p = hz * t - std::floor(hz * t);
    switch (kind) {
        case BuiltInSongs::Lead::Pluck: return std::sin(2 * kPi * hz * t) * std::exp(-7.0 * t) + 0.3 * (2 * p - 1) * std::exp(-14.0 * t);
        case BuiltInSongs::Lead::Square: return (p < 0.5 ? 0.6 : -0.6) * std::exp(-3.0 * t);
        case BuiltInSongs::Lead::Bell:
            // 2.76 is not a whole multiple, which gives the metallic tone; that partial also dies
            // away faster than the base note.
            return (std::sin(2 * kPi * hz * t) + 0.5 * std::sin(2 * kPi * hz * 2.76 * t) * std::exp(-4.0 * t)) *
                   std::exp(-2.5 * t);
        case BuiltInSongs::Lead::Saw: return (2 * p - 1) * 0.6 * std::exp(-2.0 * t);
        case BuiltInSongs::Lead::Organ:
            // The one kind without a decay: it holds its level until Add ends the note.
            return (std::sin(2 * kPi * hz * t) + 0.5 * std::sin(4 * kPi * hz * t) + 0.25 * std::sin(6 * kPi * hz * t)) * 0.6;
    }
    return 0.0;
}

}  // namespace

// Lays the kick over the whole clip first, then walks sections, bars and sixteenth steps to add
// the other voices, and finally scales the sum.
std::vector<float> RenderSong(const BuiltInSongs::Song& song) {
    const std::size_t total = static_cast<std::size_t>(BuiltInSongs::DurationSamples(song));
    const double length = static_cast<double>(total) / kRate;
    const double beat = BuiltInSongs::BeatSeconds(song);
    const double step = beat / kStepsPerBeat;
    Mix mix(total);
    // Noise and melody draw from separate generators, so changing a hat or snare pattern leaves
    // the tune as it was.
    Lcg noise{song.seed * 7919u + 1u};
    Lcg melody{song.seed};

    // Every beat of the grid, to the end of the clip.
    for (double t = song.firstBeat; t + 0.05 < length; t += beat) mix.Add(t, std::min(0.45, length - t), 0.9f, Kick);

    const int sections = BuiltInSongs::SectionCount(song);
    // Counts bars across the whole song, so the four-chord progression does not restart with a
    // section: after a first section of 6 bars the next one begins on chord 2.
    int barIndex = 0;
    for (int s = 0; s < sections; ++s) {
        const BuiltInSongs::Section& section = song.sections[static_cast<std::size_t>(s)];
        const bool outro = s == sections - 1;
        for (int bar = 0; bar < section.bars; ++bar, ++barIndex) {
            const double barStart = BuiltInSongs::SectionStart(song, s) + bar * BuiltInSongs::BeatsPerBar * beat;
            // The last section fades in steps, one per bar: with 4 bars 1, 0.75, 0.5 and 0.25. The
            // kick, already added, keeps its level.
            const float fade = outro ? 1.0f - static_cast<float>(bar) / static_cast<float>(section.bars) : 1.0f;
            const int degree = song.progression[static_cast<std::size_t>(barIndex % 4)];
            const int chordRoot = song.rootNote + Degree(degree, song.minor);
            // Pad: the chord's three tones for the whole bar.
            for (int tone = 0; tone < 3; ++tone) {
                // Every second scale degree makes a triad that stays in the key: in major, degree
                // 0 gives semitones 0, 4, 7 and degree 1 gives 2, 5, 9. The pad lies an octave
                // above the root note, the bass an octave below, the lead two above.
                const double hz = NoteHz(song.rootNote + 12 + Degree(degree + 2 * tone, song.minor));
                const double bar4 = BuiltInSongs::BeatsPerBar * beat;
                mix.Add(barStart, bar4, 0.05f * fade, [hz, bar4](double t) {
                    // Rises over 0.3 s and falls to zero over the last 0.2 s, so neighbouring bars
                    // join without a click.
                    const double env = std::min(1.0, t / 0.3) * std::min(1.0, (bar4 - t) / 0.2);
                    // The second sine is 0.5 percent sharp, so the two beat slowly: once a second
                    // at 200 Hz.
                    return env * (std::sin(2 * kPi * hz * t) + 0.3 * std::sin(2 * kPi * hz * 1.005 * t));
                });
            }
            for (int st = 0; st < BuiltInSongs::BeatsPerBar * kStepsPerBeat; ++st) {
                const double t0 = barStart + st * step;
                // Levels build up: the pad and kick sound at any level, bass and hats from 1,
                // snare from 2, lead from 3.
                if (section.level >= 1 && Step(song.bassSteps, st)) {
                    const double hz = NoteHz(chordRoot - 12);
                    mix.Add(t0, step * 1.8, 0.35f * fade, [hz](double t) {
                        const double p = hz * t - std::floor(hz * t);
                        return (std::sin(2 * kPi * hz * t) + 0.4 * (2 * p - 1)) * std::exp(-6.0 * t);
                    });
                }
                if (section.level >= 1 && Step(song.hatSteps, st)) {
                    // Starts at 0 for each hit and is captured by reference, which works because
                    // Add calls the voice before this block ends.
                    double last = 0.0;
                    mix.Add(t0, 0.05, 0.12f * fade, [&noise, &last](double t) {
                        const double n = noise.Unit() * 2.0 - 1.0;
                        const double high = n - last;  // a simple high-pass
                        last = n;
                        return high * std::exp(-90.0 * t);
                    });
                }
                if (section.level >= 2 && Step(song.snareSteps, st)) {
                    mix.Add(t0, 0.2, 0.3f * fade, [&noise](double t) {
                        return (0.7 * (noise.Unit() * 2.0 - 1.0) + 0.5 * std::sin(2 * kPi * 185.0 * t)) *
                               std::exp(-18.0 * t);
                    });
                }
                // Lead: eighth notes from the chord and the scale, with rests.
                if (section.level >= 3 && st % 2 == 0 && melody.Unit() < 0.7) {
                    // Picks 0 to 4 give scale steps 0, 2, 4, 4 and 5 above the chord's degree. A
                    // sounding note takes two draws from melody and a rest one, so the tune
                    // depends on this order.
                    const int pick = static_cast<int>(melody.Next() % 5);
                    const int d = degree + (pick < 3 ? 2 * pick : pick + 1);
                    const double hz = NoteHz(song.rootNote + 24 + Degree(d, song.minor));
                    const BuiltInSongs::Lead kind = song.lead;
                    // The note fills 95 percent of two steps, leaving a small gap before the next
                    // eighth.
                    mix.Add(t0, step * 2.0 * 0.95, 0.16f * fade, [hz, kind](double t) { return Lead(kind, hz, t); });
                }
            }
        }
    }

    // A reference into mix; the return copies the samples out before mix is destroyed.
    std::vector<float>& out = mix.samples();
    float peak = 0.0f;
    for (float v : out) peak = std::max(peak, std::fabs(v));
    // Brings the loudest sample to 0.89, about 1 dB below full scale, so the 16-bit file does not
    // clip: a peak of 1.78 halves everything. A silent mix is left alone to avoid dividing by
    // zero.
    if (peak > 0.0f)
        for (float& v : out) v *= 0.89f / peak;
    return out;
}

// Blends a vertical gradient with rings around the centre. The result is rows from the top, three
// bytes a pixel without padding, the layout EncodePng takes.
std::vector<std::uint8_t> DrawCover(const BuiltInSongs::Song& song) {
    const int n = BuiltInSongs::CoverSize;
    Lcg rng{song.seed * 31u + 7u};
    auto colour = [&rng] {
        // Braces fix the order of the draws as red, green, blue; each lies between 60 and 255.
        return std::array<double, 3>{60 + rng.Unit() * 195, 60 + rng.Unit() * 195, 60 + rng.Unit() * 195};
    };
    const auto top = colour();
    const auto bottom = colour();
    const auto ring = colour();
    // Number of ring cycles from the centre to r = 1: 120 bpm gives 6.
    const double rings = song.bpm / 20.0;
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(n) * n * 3);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const double v = static_cast<double>(y) / (n - 1);
            const double dx = x - n / 2.0, dy = y - n / 2.0;
            // 1 at the middle of an edge and about 1.41 in the corners.
            const double r = std::sqrt(dx * dx + dy * dy) / (n / 2.0);
            const double band = 0.5 + 0.5 * std::cos(2 * kPi * r * rings);
            // The ring colour covers at most 60 percent, and from 0.9 outwards only the gradient
            // shows.
            const double mixRing = r < 0.9 ? band * 0.6 : 0.0;
            for (int c = 0; c < 3; ++c) {
                const double base = top[static_cast<std::size_t>(c)] * (1 - v) + bottom[static_cast<std::size_t>(c)] * v;
                const double value = base * (1 - mixRing) + ring[static_cast<std::size_t>(c)] * mixRing;
                rgb[(static_cast<std::size_t>(y) * n + static_cast<std::size_t>(x)) * 3 + static_cast<std::size_t>(c)] =
                    static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0));
            }
        }
    }
    return rgb;
}

namespace {

// PNG stores its numbers with the highest byte first, whatever the machine's own order.
void Be32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void Chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    Be32(out, static_cast<std::uint32_t>(data.size()));
    // The checksum covers the type and the data but not the length, so those two are joined first.
    // The length counts the data alone; an empty chunk has length 0 and still gets a checksum.
    std::vector<std::uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    Be32(out, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

std::string Escape(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        // A quote or backslash in a title would otherwise end or alter the JSON string.
        if (*p == '"' || *p == '\\') out += '\\';
        out += *p;
    }
    return out;
}

// Where the store's page of a song lives (a song file's name follows).
constexpr const char* kStorePagePrefix = "https://store.beatwheel.example/song/";

std::string Number(double v) {
    char buf[32];
    // Three decimals keep seconds to the millisecond: 92.5 becomes 92.500. The decimal point
    // relies on the default C locale.
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

}  // namespace

// rgb must hold width * height * 3 bytes, since the rows are copied without a check.
std::vector<std::uint8_t> EncodePng(const std::vector<std::uint8_t>& rgb, int width, int height) {
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    Be32(header, static_cast<std::uint32_t>(width));
    Be32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB
    Chunk(out, "IHDR", header);
    std::vector<std::uint8_t> raw;
    for (int y = 0; y < height; ++y) {
        // Each row starts with its filter type, 0 for none, so a row 2 pixels wide takes 7 bytes.
        raw.push_back(0);
        raw.insert(raw.end(), rgb.begin() + static_cast<std::ptrdiff_t>(y) * width * 3,
                   rgb.begin() + static_cast<std::ptrdiff_t>(y + 1) * width * 3);
    }
    // size goes in as the room available, here zlib's worst case, and comes back as the packed
    // length, to which the buffer is then cut.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(size);
    compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9);
    packed.resize(size);
    Chunk(out, "IDAT", packed);
    Chunk(out, "IEND", {});
    return out;
}

std::string SongDataJson() {
    std::string out = "{\"songs\":[\n";
    for (std::size_t i = 0; i < BuiltInSongs::All.size(); ++i) {
        const BuiltInSongs::Song& s = BuiltInSongs::All[i];
        out += "{\"title\":\"" + Escape(s.title) + "\",\"artist\":\"" + Escape(s.artist) + "\",\"album\":\"" +
               Escape(s.album) + "\",\"category\":\"" + Escape(s.category) + "\",\"tempo\":" + Number(s.bpm) +
               ",\"firstBeat\":" + Number(s.firstBeat) + ",\"duration\":" +
               Number(BuiltInSongs::DurationMs(s) / 1000.0) + ",\"segments\":[";
        const int count = BuiltInSongs::SectionCount(s);
        for (int k = 0; k < count; ++k) {
            const BuiltInSongs::Section& section = s.sections[static_cast<std::size_t>(k)];
            // A section ends where the next begins and the last at the clip's end, so the segments
            // leave no gaps.
            const double end = k + 1 < count ? BuiltInSongs::SectionStart(s, k + 1) : BuiltInSongs::DurationMs(s) / 1000.0;
            // The first segment starts at 0 whatever SectionStart says, so a lead-in before the
            // first bar belongs to it.
            out += std::string(k ? "," : "") + "{\"flag\":" + std::to_string(section.level) + ",\"label\":\"" +
                   Escape(section.label) + "\",\"start\":" + Number(k ? BuiltInSongs::SectionStart(s, k) : 0.0) +
                   ",\"end\":" + Number(end) + "}";
        }
        out += "]}";
        out += i + 1 < BuiltInSongs::All.size() ? ",\n" : "\n";
    }
    // The store lists of every country: the built-in songs, their covers as artwork and their
    // clips as previews, served from the resources folder (the file's parent).
    const std::string files(SongData::StoreFilesPath);
    // Both lists are filled in one pass, so they share order, ids and addresses.
    std::string results, entries;
    for (std::size_t i = 0; i < BuiltInSongs::All.size(); ++i) {
        const BuiltInSongs::Song& s = BuiltInSongs::All[i];
        // Ids follow the position in the list, from bw-1; inserting a song shifts the ids after
        // it.
        const std::string item = "bw-" + std::to_string(i + 1);
        const std::string page = std::string(kStorePagePrefix) + s.file;
        // The server makes texts with this prefix absolute; without it the path would go out
        // unchanged.
        const std::string artwork = files + BuiltInSongs::CoverFolder + "/" + s.file + ".png";
        const std::string preview = files + BuiltInSongs::SongFolder + "/" + s.file + ".flac";
        const char* sep = i ? ",\n" : "\n";
        results += sep + std::string("{\"playable\":true,\"title\":\"") + Escape(s.title) + "\",\"artist\":\"" +
                   Escape(s.artist) + "\",\"album\":\"" + Escape(s.album) + "\",\"preview\":\"" + preview +
                   "\",\"artwork\":\"" + artwork + "\",\"itemId\":\"" + item + "\",\"storeUrl\":\"" + page + "\"}";
        // The links have no names: the page comes first, the preview second.
        entries += sep + std::string("{\"links\":[{\"attrs\":{\"href\":\"") + page + "\"}},{\"attrs\":{\"href\":\"" +
                   preview + "\"}}],\"images\":[{\"text\":\"" + artwork + "\"}],\"title\":{\"text\":\"" +
                   Escape(s.title) + "\"},\"artist\":{\"text\":\"" + Escape(s.artist) + "\"},\"album\":{\"text\":\"" +
                   Escape(s.album) + "\"},\"id\":{\"text\":\"" + page + "\",\"attrs\":{\"item\":\"" + item + "\"}}}";
    }
    // The closing brackets end, in order, the entries, the chart, the "*" country, the store and
    // the whole object.
    return out + "],\n\"storeFiles\":\"..\",\n\"store\":{\"*\":{\"results\":[" + results +
           "],\n\"chart\":{\"entries\":[" + entries + "]}}}}\n";
}

}  // namespace songs

// bw_sfx OUTPUT_DIR: writes the clip of every listed sound effect as OUTPUT_DIR/<name>.wav.
#include "music/sound_effect_names.h"
#include "tools/sfx/synth.h"
#include "tools/tool_files.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <system_error>


// Exits with 2 for a wrong call and 1 for a failure. A failure stops at once and leaves the clips
// written so far.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bw_sfx OUTPUT_DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    // A folder that exists already is no error here, so the error code is tested and not the
    // returned bool.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "bw_sfx: cannot create %s: %s\n", dir.string().c_str(), ec.message().c_str());
        return 1;
    }
    std::set<std::string> seen;
    for (const SoundEffects::Effect& effect : SoundEffects::All) {
        std::string name = effect.name;
        // The name becomes a file name, so it must not lead elsewhere, and a repeated one would
        // overwrite the earlier clip.
        if (!tools::PlainName(name) || !seen.insert(name).second) {
            std::fprintf(stderr, "bw_sfx: the effect name '%s' is not a unique plain file name\n", name.c_str());
            return 1;
        }
        auto wav = sfx::EncodeWav(sfx::Synthesise(effect), sfx::kSampleRate);
        if (!tools::WriteFile(dir / (name + ".wav"), wav.data(), wav.size())) {
            std::fprintf(stderr, "bw_sfx: cannot write %s\n", (dir / (name + ".wav")).string().c_str());
            return 1;
        }
    }
    // Voices are numbered from 1 and looked up by prefix and number. With a count of 3, the names
    // ending in 1, 2 and 3 must have been in the list above.
    for (int n = 1; n <= SoundEffects::MascotVoiceCount; ++n) {
        std::string name = std::string(SoundEffects::MascotVoicePrefix) + std::to_string(n);
        if (!seen.count(name)) {
            std::fprintf(stderr, "bw_sfx: the voice '%s' is not listed\n", name.c_str());
            return 1;
        }
    }
    std::printf("bw_sfx: %zu sound effects in %s\n", seen.size(), dir.string().c_str());
    return 0;
}

// bw_sfx OUTPUT_DIR: writes the clip of every listed sound effect as OUTPUT_DIR/<name>.wav.
#include "music/sound_effect_names.h"
#include "tools/sfx/synth.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <system_error>

namespace {

bool SafeName(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::path temp = path;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    return !ec;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bw_sfx OUTPUT_DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "bw_sfx: cannot create %s: %s\n", dir.string().c_str(), ec.message().c_str());
        return 1;
    }
    std::set<std::string> seen;
    for (const SoundEffects::Effect& effect : SoundEffects::All) {
        std::string name = effect.name;
        if (!SafeName(name) || !seen.insert(name).second) {
            std::fprintf(stderr, "bw_sfx: the effect name '%s' is not a unique plain file name\n", name.c_str());
            return 1;
        }
        auto wav = sfx::EncodeWav(sfx::Synthesise(effect), sfx::kSampleRate);
        if (!WriteFile(dir / (name + ".wav"), wav)) {
            std::fprintf(stderr, "bw_sfx: cannot write %s\n", (dir / (name + ".wav")).string().c_str());
            return 1;
        }
    }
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

// The sound output on a machine without the asked-for device: the game goes on silently with
// one line in its log, and the sound libraries print nothing to the terminal. The device is
// one that exists nowhere (ALSA's card 99), so the run is the same with or without a sound
// card; it runs in a child whose standard error goes to a file the parent reads.
#include "engine/audio/audio_mixer.h"

#include "support/child_process.h"
#include "support/log_capture.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

TEST(AudioDeviceQuiet, AMissingDeviceLeavesOneLogLineAndNothingOnTheTerminal) {
    bwtest::ScratchDir dir;
    const std::string errPath = (dir.path() / "stderr.txt").string();
    const std::string logPath = (dir.path() / "log.txt").string();
    const int status = bwtest::RunChild(
        [&] {
            setenv("SDL_AUDIODRIVER", "alsa", 1);
            setenv("AUDIODEV", "hw:99", 1);
            const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(err, STDERR_FILENO);
            bwtest::LogCapture log;
            const bool device = engine::AudioMixer::Open(engine::AudioOutputMode::Device);
            engine::AudioMixer::Close();
            std::ofstream out(logPath);
            out << (device ? "device" : "silent") << "\n";
            for (const auto& entry : log.entries) out << entry.message << "\n";
        },
        bwtest::Ending::QuickExit);
    ASSERT_TRUE(WIFEXITED(status));
    std::ifstream err(errPath);
    const std::string printed{std::istreambuf_iterator<char>(err), {}};
    EXPECT_EQ(printed, "");
    std::ifstream logFile(logPath);
    std::string outcome, line, lines;
    std::getline(logFile, outcome);
    int count = 0;
    while (std::getline(logFile, line)) {
        lines += line + "\n";
        ++count;
    }
    EXPECT_EQ(outcome, "silent");
    EXPECT_EQ(count, 1) << lines;
    EXPECT_NE(lines.find("playing silently"), std::string::npos) << lines;
}

}  // namespace

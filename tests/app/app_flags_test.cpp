// The beatwheel program's command line: good runs exit 0, bad flags print usage and exit 2.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct AppRun {
    int exitCode;
    std::string output;
};

AppRun RunApp(const std::string& args) {
    std::string command = std::string(BW_BEATWHEEL_EXE) + " " + args + " 2>&1";
    AppRun r{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) r.output += buffer;
    int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::filesystem::path TempData(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / ("beatwheel-app-test-" + std::to_string(getpid())) / name;
    std::filesystem::remove_all(dir);
    return dir;
}

TEST(AppFlags, HeadlessRunForFramesExitsZeroAndCreatesTheDataFolder) {
    auto data = TempData("run");
    AppRun r = RunApp("--headless --frames 60 --seed 7 --data '" + data.string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(std::filesystem::is_directory(data));
    EXPECT_TRUE(std::filesystem::exists(data / "beatwheel.log"));
    // The main scene's managers start and the data tables load without an error.
    EXPECT_EQ(r.output.find("[Error]"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("[Exception]"), std::string::npos) << r.output;
    std::filesystem::remove_all(data.parent_path());
}

TEST(AppFlags, HeadlessScreenshotIsAPngOfTheScreenSize) {
    auto data = TempData("shot");
    auto shot = data.parent_path() / "shot.png";
    AppRun r = RunApp("--headless --frames 3 --size 320x240 --screenshot '" + shot.string() + "' --data '" +
                      data.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::FILE* f = std::fopen(shot.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char header[24] = {};
    ASSERT_EQ(std::fread(header, 1, sizeof header, f), sizeof header);
    std::fclose(f);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(header + 1), 3), "PNG");
    auto be32 = [&](int at) { return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3]; };
    EXPECT_EQ(be32(16), 320);
    EXPECT_EQ(be32(20), 240);
    std::filesystem::remove_all(data.parent_path());
}

TEST(AppFlags, TheAnalysisSceneAnalysesTheFirstBuiltInSongAndKeepsItsAnalysis) {
    auto data = TempData("analysis");
    auto shot = data.parent_path() / "analysis.png";
    AppRun r = RunApp("--headless --scene Analysis --frames 240 --size 480x270 --screenshot '" + shot.string() +
                      "' --data '" + data.string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("[Error]"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("[Exception]"), std::string::npos) << r.output;
    // The whole song was analysed before it played, and its analysis kept for the next run.
    EXPECT_TRUE(std::filesystem::exists(data / "store" / "morning_drift.analysis"));
    EXPECT_TRUE(std::filesystem::exists(shot));
    std::filesystem::remove_all(data.parent_path());
}

TEST(AppFlags, TheMusicFolderFlagListsItsSongs) {
    auto data = TempData("music");
    auto music = data.parent_path() / "music";
    std::filesystem::create_directories(music);
    std::filesystem::copy_file(std::string(BW_GENERATED_RESOURCES_DIR) + "/sounds/click.wav", music / "tick.wav");
    AppRun r = RunApp("--headless --frames 5 --music '" + music.string() + "' --song-data http://127.0.0.1:1 --data '" +
                      data.string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::ifstream log(data / "beatwheel.log");
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Library song: music-library://item?id="), std::string::npos) << text;
    std::filesystem::remove_all(data.parent_path());
}

TEST(AppFlags, BadFlagsPrintUsageAndExitTwo) {
    for (const char* args : {"--bogus", "--frames", "--frames -1", "--frames ten", "--seed", "--seed -3",
                             "--seed 99999999999", "--data", "--headless extra", "--size 0x10", "--size big",
                             "--screenshot", "--headless --record x.rec", "--scene",
                             "--headless --scene Nowhere", "--music", "--song-data ftp://x",
                             "--song-data http://", "--song-data https://host/"}) {
        AppRun r = RunApp(args);
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_NE(r.output.find("usage: beatwheel"), std::string::npos) << args;
    }
}

}  // namespace

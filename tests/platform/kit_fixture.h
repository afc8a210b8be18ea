// The ground of the kit stand-ins' tests: a data folder of the test's own, a world to step
// frames in, and every kit's run state forgotten before and after.
#pragma once

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/testing/world.h"
#include "support/kit_stand_ins.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace bwtest {

class KitTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::set_persistentDataPath(dir.path().string());
        ResetKits();
    }
    void TearDown() override {
        ResetKits();
        engine::Application::ResetForTesting();
    }
    static void ResetKits() { ResetKitStandIns(); }

    void WriteSettings(std::string_view text) const {
        std::ofstream(dir / platform::StandInSettings::FileName, std::ios::binary) << text;
    }
    // The lines of a kit's record file.
    std::vector<std::string> Recorded(std::string_view kit) const {
        std::ifstream in(dir / platform::KitLog::FileName(kit));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    engine::testing::World world;
    ScratchDir dir;
    engine::Ref<engine::GameObject> owner = engine::GameObject::Create("Listener");
};

}  // namespace bwtest

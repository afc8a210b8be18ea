// The shared highlight: one flag for every instance, shown at once or once enabled.
#include "ui/shared_highlight.h"

#include "engine/testing/world.h"

#include <gtest/gtest.h>

using engine::GameObject;
using engine::Ref;

namespace {

// The flag is static and outlives each test's world, so it is cleared both before and after a test
// to keep one case from leaking into the next.
class SharedHighlightTest : public ::testing::Test {
protected:
    void SetUp() override {
        SharedHighlight::highlightOn = false;
        auto go = GameObject::Create("Stage");
        highlight = go->AddComponent<SharedHighlight>();
        highlight->targetA = GameObject::Create("Glow");
        highlight->targetB = GameObject::Create("Label");
        // Both targets start hidden, so a later true from Shown() has to come from the highlight
        // itself.
        highlight->SetTargetsVisible(false);
    }
    void TearDown() override { SharedHighlight::highlightOn = false; }
    // True when both targets are active. A false result still allows one of them to be visible.
    bool Shown() const { return highlight->targetA->activeSelf() && highlight->targetB->activeSelf(); }

    // Declared before the Ref, so the world exists before the highlight is created and is
    // destroyed after the Ref is released.
    engine::testing::World world;
    Ref<SharedHighlight> highlight;
};

TEST_F(SharedHighlightTest, AnEnabledInstanceShowsAtOnceAndHidesWithTheFlag) {
    highlight->ShowAll();
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(highlight->IsShowing());
    highlight->HideAll();
    EXPECT_FALSE(highlight->targetA->activeSelf());
    EXPECT_FALSE(SharedHighlight::highlightOn);
}

TEST_F(SharedHighlightTest, ADisabledInstanceShowsOnceEnabledWithOneCheck) {
    highlight->set_enabled(false);
    highlight->ShowAll();
    highlight->ShowAll();  // the flag is already set: no second check
    // On a disabled instance ShowAll sets the flag but leaves the targets hidden, with a check
    // pending.
    EXPECT_TRUE(highlight->get_IsChecking());
    EXPECT_FALSE(Shown());
    highlight->set_enabled(true);
    // Enabling is enough to show the targets; no world step is needed in between.
    EXPECT_TRUE(Shown());
    highlight->HideAll();
    EXPECT_FALSE(highlight->get_IsChecking());
}

}  // namespace

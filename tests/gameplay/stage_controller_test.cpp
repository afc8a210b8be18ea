// The stage on the real main scene: the floor ring and its palettes, the colour fade, the
// segment walk on real time with its label flips and pause correction, the song toasts and
// category messages, the songs' special characters and the stage skins.
#include "gameplay_fixture.h"

#include "engine/graphics/sprite.h"
#include "engine/prefs/player_prefs.h"
#include "foundation/file_store.h"
#include "foundation/localization.h"
#include "foundation/number_util.h"
#include "foundation/pref_keys.h"
#include "music/built_in_songs.h"
#include "screens/toast_banner.h"
#include "ui/behaviours/small_behaviours.h"
#include "engine/scene/camera.h"
#include "engine/core/application.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using engine::Color;
using engine::Color32;
using engine::Ref;

namespace {

// The segments the song-data service holds for a built-in song: its sections, in order.
std::vector<SongSegment> BuiltInSegments(int index) {
    const BuiltInSongs::Song& song = BuiltInSongs::All[static_cast<std::size_t>(index)];
    std::vector<SongSegment> segments;
    for (int i = 0; i < BuiltInSongs::SectionCount(song); ++i) {
        const auto& section = song.sections[static_cast<std::size_t>(i)];
        segments.emplace_back(section.level, section.label, static_cast<float>(BuiltInSongs::SectionStart(song, i)),
                              static_cast<float>(BuiltInSongs::SectionStart(song, i + 1)));
    }
    return segments;
}

std::vector<SongSegment> Segments(const std::vector<std::pair<const char*, float>>& labelsAndEnds) {
    std::vector<SongSegment> out;
    float start = 0.0f;
    for (const auto& [label, end] : labelsAndEnds) {
        out.emplace_back(0, label, start, end);
        start = end;
    }
    return out;
}

class StageControllerTest : public bwtest::GameplayTest {
protected:
    static constexpr float Step = StageController::SegmentPollSeconds;

    void SetUp() override {
        GameplayTest::SetUp();
        StartQuietly();
    }
    // The main scene on stage look `look` (0 has no label bubble).
    void Start(int look = 1) {
        GameConfig::set_WheelStage(look);
        StartMain();
        controller = stage.scenery.stage;
        ASSERT_TRUE(controller);
    }
    Ref<SharedHighlight> Bubble() const { return stage.wheel->get_Highlight(); }
    float BubbleScale() const { return Bubble()->targetB->transform()->localScale().x; }
    std::string BubbleText() const { return Bubble()->label->text(); }

    Color One() const { return controller->tintedSpriteOne->color(); }
    Color Two() const { return controller->tintedSpriteTwo->color(); }
    Color Piece(std::size_t i = 0) const { return controller->get_PieceRenderers()[i]->color(); }
    void ExpectPalette(const char* key) const {
        const auto* p = StageController::FindPalette(key);
        ASSERT_TRUE(p);
        EXPECT_EQ(One(), Color(p->a)) << key;
        EXPECT_EQ(Two(), Color(p->c)) << key;
        for (const auto& r : controller->get_PieceRenderers()) EXPECT_EQ(r->color(), Color(p->b)) << key;
    }
    // The built-in song `index` with its segment file in the data folder, as the song-data
    // service delivered it.
    void PlayBuiltIn(int index) {
        auto song = player->get_Songs()[static_cast<std::size_t>(index)];
        ASSERT_TRUE(FileStore::SaveObjectTo(SegmentFileName(*song), BuiltInSegments(index)));
        player->PlaySong(index);
    }

    Ref<StageController> controller;
};

// ---- building and colours --------------------------------------------------------------------

TEST_F(StageControllerTest, FourQuarterPiecesMakeTheRingInTheDefaultColours) {
    Start();
    ASSERT_EQ(controller->get_PieceRenderers().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        auto piece = controller->get_PieceRenderers()[i]->transform();
        EXPECT_EQ(piece->parent(), controller->pieceParent);
        EXPECT_NEAR(NumberUtil::NormalizeAngle(piece->localEulerAngles().z), 90.0f * static_cast<float>(i), 1e-3f);
        EXPECT_TRUE(controller->get_PieceRenderers()[i]->sprite());
    }
    ExpectPalette(StageController::K0);
}

TEST_F(StageControllerTest, ACategoryFadesInFiftyOneStepsAndEndsExactlyOnItsPalette) {
    Start();
    controller->StartSequence("Ambient", nullptr);
    EXPECT_EQ(controller->get_ColourKey(), StageController::K2);
    world.Steps(25, Step);
    const auto* from = StageController::FindPalette(StageController::K0);
    const auto* to = StageController::FindPalette(StageController::K2);
    EXPECT_LT(Color32(One()).g, from->a.g);  // on the way: 45 towards 12
    EXPECT_GT(Color32(One()).g, to->a.g);
    world.Steps(25, Step);
    EXPECT_TRUE(controller->get_TransitionRunning());  // 50 steps: t still below 2
    world.Step(Step);
    EXPECT_FALSE(controller->get_TransitionRunning());
    ExpectPalette(StageController::K2);
}

TEST_F(StageControllerTest, TheSameInitialOrNoPaletteChangesNothingButOnSongPlayFadesAgainEvenToTheDefault) {
    Start();
    controller->StartSequence("Ambient", nullptr);
    world.Steps(60, Step);
    controller->StartSequence(" Acoustic", nullptr);  // spaces go: the same key
    EXPECT_FALSE(controller->get_TransitionRunning());
    controller->StartSequence("Zydeco", nullptr);      // no palette: the colours stay
    controller->StartSequence("   ", nullptr);         // no character left
    EXPECT_FALSE(controller->get_TransitionRunning());
    EXPECT_EQ(controller->get_ColourKey(), StageController::K2);
    ExpectPalette(StageController::K2);

    // A palette fade stopped part-way keeps the colours it reached when the next key has none.
    controller->StartSequence("Electronic", nullptr);
    world.Steps(10, Step);
    const Color reached = One();
    controller->StartSequence("Zydeco", nullptr);
    world.Steps(60, Step);
    EXPECT_EQ(One(), reached);

    controller->OnSongPlay();
    EXPECT_TRUE(controller->get_TransitionRunning());
    EXPECT_EQ(controller->get_TargetKey(), StageController::K0);
    world.Steps(60, Step);
    ExpectPalette(StageController::K0);
    controller->StartSequence(StageController::K0, nullptr);  // the key was forgotten: K0 fades again
    EXPECT_TRUE(controller->get_TransitionRunning());
    world.Steps(60, Step);
    controller->StartSequence(StageController::K0, nullptr);  // now remembered
    EXPECT_FALSE(controller->get_TransitionRunning());
}

// ---- the segment walk ------------------------------------------------------------------------

TEST_F(StageControllerTest, OneSegmentShowsAndHidesTheHighlightAtOnceWithoutAFlip) {
    Start();
    controller->StartSequence("", Segments({{"chorus:glow", 30.0f}}));
    EXPECT_FALSE(controller->get_SequenceRunning());
    EXPECT_FALSE(SharedHighlight::highlightOn);
    EXPECT_FALSE(controller->get_FlipRunning());
    EXPECT_FALSE(Bubble()->targetB->activeSelf());
}

TEST_F(StageControllerTest, EachNewLabelFlipsInFiveAndFiveStepsAndARepeatedLabelDoesNotFlipAgain) {
    Start();
    Bubble()->label->set_text("before");
    // The first segment's label is never flipped: A shows when the second segment starts,
    // the third (A again) flips nothing, B flips at the fourth.
    controller->StartSequence("", Segments({{"intro:calm", 0.1f}, {"verse:main", 0.3f}, {"verse:main", 0.5f},
                                            {"chorus:glow", 0.7f}, {"outro:fade", 60.0f}}));
    EXPECT_TRUE(SharedHighlight::highlightOn);
    EXPECT_TRUE(Bubble()->targetB->activeSelf());

    std::vector<float> scales;
    std::vector<std::string> shown;
    for (int frame = 0; frame < 60; ++frame) {
        world.Step(0.02f);
        if (controller->get_FlipRunning()) scales.push_back(BubbleScale());
        if (shown.empty() || shown.back() != BubbleText()) shown.push_back(BubbleText());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"before", "Verse", "Chorus \u00B7 glow", "Outro \u00B7 fade"}));
    const std::vector<float> oneFlip = {0.8f, 0.6f, 0.4f, 0.2f, 0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
    ASSERT_GE(scales.size(), 10u);
    for (std::size_t i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(scales[i], oneFlip[i]) << i;
    // The last segment became current: the highlight went at once, its end never awaited.
    EXPECT_FALSE(controller->get_SequenceRunning());
    EXPECT_FALSE(SharedHighlight::highlightOn);
}

TEST_F(StageControllerTest, ALaggingStageCatchesUpOneSegmentPerPoll) {
    Start();
    controller->StartSequence("", Segments({{"intro:calm", 0.1f}, {"verse:drift", 0.2f}, {"chorus:glow", 0.3f},
                                            {"bridge:calm", 0.4f}, {"outro:fade", 60.0f}}));
    world.Step(0.6f);  // one long frame: every end but the last lies behind
    EXPECT_EQ(controller->get_SegmentIndex(), 1);
    for (int expected = 2; expected <= 4; ++expected) {
        world.Step(Step);
        EXPECT_EQ(controller->get_SegmentIndex(), expected);
    }
    EXPECT_FALSE(controller->get_SequenceRunning());
}

TEST_F(StageControllerTest, ATenSecondPauseDoesNotShiftTheSegments) {
    Start();
    controller->StartSequence("", Segments({{"intro:calm", 5.0f}, {"verse:drift", 10.0f}, {"outro:fade", 60.0f}}));
    world.Steps(75, Step);  // 3 s
    world.Background(10.0f);
    world.Steps(45, Step);  // 4.8 s of song time at most
    EXPECT_EQ(controller->get_SegmentIndex(), 0);
    EXPECT_LT(controller->get_Elapsed(), 5.0f);
    world.Steps(10, Step);
    EXPECT_EQ(controller->get_SegmentIndex(), 1);

    // A new sequence starts with no offset.
    controller->StartSequence("", Segments({{"intro:calm", 0.1f}, {"outro:fade", 60.0f}}));
    EXPECT_FLOAT_EQ(controller->get_PauseOffset(), 0.0f);
    world.Steps(4, Step);
    EXPECT_EQ(controller->get_SegmentIndex(), 1);
}

TEST_F(StageControllerTest, OnTheLookWithoutABubbleOnlyTheSharedFlagFollowsTheWalk) {
    Start(0);
    controller->StartSequence("", Segments({{"intro:calm", 0.05f}, {"verse:drift", 0.1f}, {"outro:fade", 60.0f}}));
    EXPECT_TRUE(SharedHighlight::highlightOn);
    world.Steps(4, Step);
    EXPECT_EQ(controller->get_SegmentIndex(), 2);
    EXPECT_FALSE(controller->get_FlipRunning());
    EXPECT_TRUE(controller->get_CurrentLabel().empty());
    // The walk ended by itself; only a stop clears the flag on this look.
    EXPECT_TRUE(SharedHighlight::highlightOn);
}

TEST_F(StageControllerTest, TheMusicStoppingStopsTheWalkAndHidesTheHighlight) {
    Start();
    PlayBuiltIn(3);
    EXPECT_TRUE(controller->get_SequenceRunning());
    EXPECT_TRUE(SharedHighlight::highlightOn);
    world.Steps(5, Step);
    player->Stop();
    EXPECT_FALSE(controller->get_SequenceRunning());
    EXPECT_FALSE(SharedHighlight::highlightOn);
    EXPECT_FALSE(Bubble()->targetB->activeSelf());
}

TEST_F(StageControllerTest, LabelsShowTheTableTextsOfBothPartsOrNothing) {
    struct Row {
        const char* label;
        const char* shown;
    };
    const Row rows[] = {
        {"intro:calm", "Intro \u00B7 calm"},
        {"chorus:main", "Chorus"},   // the dropped second part
        {"rest:E", "-E"},            // a rest shows K0; a key shows itself
        {"verse:", "Verse"},
        {":", ""},
        {"verse", ""},               // one part
        {"verse:drift:x", ""},       // three parts
        {"coda:calm", ""},           // a part outside the table
        {"Verse:calm", ""},
        {"", ""},
    };
    for (const Row& r : rows) EXPECT_EQ(StageController::GetDisplayText(r.label), r.shown) << r.label;
    EXPECT_EQ(StageController::LabelParts.size(), 27u);
    EXPECT_EQ(StageController::LabelParts[14].second, std::string(StageController::K0));  // the seventh spelling
}

// ---- songs: toasts and specials --------------------------------------------------------------

TEST_F(StageControllerTest, TheSongToastOnlyWhileIdleAndTheCategoryMessageOnlyWhileNot) {
    Start();
    Localization::ResetState();
    auto texts = engine::GameObject::Create("Localization");
    texts->SetActive(false);
    texts->AddComponent<Localization>()->languageAssets = Localization::LoadShippedLanguageAssets();
    texts->SetActive(true);
    Localization::set_language("English");
    auto toast = stage.scenery.toast;
    PlayBuiltIn(0);  // Electronic: a category with a message
    EXPECT_TRUE(toast->get_IsShown());
    EXPECT_EQ(toast->get_Text(), "Electronic on stage: ride the synth waves!");
    EXPECT_FLOAT_EQ(toast->get_Duration(), StageController::CategoryMessageSeconds);

    toast->Hide();
    clock->EnterIdleMode();
    PlayBuiltIn(4);  // Funk: no message; idle, so the artist and the title for the song's seconds
    auto song = player->get_Songs()[4];
    EXPECT_TRUE(toast->get_IsShown());
    EXPECT_EQ(toast->get_Text(), "The Lanterns - Copper Rain");
    EXPECT_FLOAT_EQ(toast->get_Duration(), static_cast<float>(static_cast<int>(song->get_Duration() / 1000.0f)));
    toast->Hide();
    PlayBuiltIn(0);  // idle: no category message
    EXPECT_EQ(toast->get_Text(), "Nova Harbor - Morning Drift");
    Localization::ResetState();
}

// The toast's line is bent round the wheel and turns about the wheel's centre: at every turn
// of the banner its middle lies on the rim's circle, on the screen, and the bend's circle is
// that same one, so every glyph stays on it.
TEST_F(StageControllerTest, TheToastLineTurnsAlongTheWheelsRimAndStaysOnTheScreen) {
    Start();
    auto toast = stage.scenery.toast;
    toast->Show("Items on the wheel earn coins every second, even while you rest.", 30.0f);
    auto camera = engine::Camera::main();
    ASSERT_TRUE(camera);
    auto arc = engine::Ref<ArcText>(dynamic_cast<ArcText*>(toast->text.get()));
    ASSERT_TRUE(arc) << "the line is not bent";
    const engine::Vector3 centre = camera->WorldToScreenPoint(stage.wheel->transform()->position());
    for (float turn = 0.0f; turn < 360.0f; turn += 45.0f) {
        SCOPED_TRACE(turn);
        toast->transform()->set_localEulerAngles({0.0f, 0.0f, turn});
        const engine::Vector3 middle = toast->text->transform()->position();
        const float distance = (engine::Vector2(middle.x, middle.y) - engine::Vector2(centre.x, centre.y)).magnitude();
        EXPECT_NEAR(distance, arc->radius * arc->radiusScale, 1.0f);
        EXPECT_GE(middle.x, 0.0f);
        EXPECT_LE(middle.x, float(engine::Screen::width()));
        EXPECT_GE(middle.y, 0.0f);
        EXPECT_LE(middle.y, float(engine::Screen::height()));
    }
    // The rim's circle and the line's glyph height fit the screen's width.
    EXPECT_LE(arc->radius * arc->radiusScale + float(arc->fontSize()), float(engine::Screen::width()) * 0.5f);
}

TEST_F(StageControllerTest, TheFirstPlayOfABuiltInSongGrantsItsTierOncePerStageLifetime) {
    Start();
    // Every built-in song has a key of its own: song i gives tier i + 1.
    ASSERT_EQ(StageController::SongTable().size(), BuiltInSongs::All.size());
    for (std::size_t i = 0; i < BuiltInSongs::All.size(); ++i)
        EXPECT_EQ(StageController::SongTable().at(
                      StageController::SongKey(BuiltInSongs::All[i].artist, BuiltInSongs::All[i].category)),
                  static_cast<int>(i) + 1);
    EXPECT_EQ(StageController::SongTable().at(StageController::SongKey("Mira Vale", "Ambient")), 4);
    EXPECT_EQ(StageController::SongKey("The Lanterns", "Funk"), "the_lanterns|F");
    stage.wheel->RotateBy(60.0f);
    PlayBuiltIn(3);
    EXPECT_EQ(PlayerProgress::GetCharacterCount(4), 0);  // the wheel turns home first
    world.RunFor(1.0f);
    EXPECT_NEAR(stage.wheel->get_Angle(), 0.0f, 1e-3f);
    EXPECT_EQ(PlayerProgress::GetCharacterCount(4), 1);
    PlayBuiltIn(3);  // the same song again stops it
    PlayBuiltIn(3);
    world.RunFor(1.0f);
    EXPECT_EQ(PlayerProgress::GetCharacterCount(4), 1);
    PlayBuiltIn(6);
    world.RunFor(1.0f);
    EXPECT_EQ(PlayerProgress::GetCharacterCount(7), 1);
    EXPECT_EQ(controller->get_GrantedSpecials(), (std::vector<int>{4, 7}));

    controller->GrantSongCharacter("Someone", "");  // no category: nothing, not even a draw
    EXPECT_EQ(controller->get_GrantedSpecials().size(), 2u);
}

TEST_F(StageControllerTest, AnUnknownSongGrantsTierNineOrTenOnlyRarelyAndEachOnce) {
    Start();
    int draws = 0;
    while (controller->get_GrantedSpecials().size() < 2 && draws < 100000) {
        controller->GrantSongCharacter("Someone Else", "Polka");
        ++draws;
    }
    auto granted = controller->get_GrantedSpecials();
    std::sort(granted.begin(), granted.end());
    EXPECT_EQ(granted, (std::vector<int>{9, 10}));
    EXPECT_GT(draws, 250);  // one in 250 at best, tier 10 one in four of those
}

// ---- skins -----------------------------------------------------------------------------------

TEST_F(StageControllerTest, ASkinIsStoredAndAppliedAndABadIndexIsNeitherStoredNorApplied) {
    Start();
    const std::string key = std::string(PrefKeys::StageSlotPrefix) + StageSlotName(StageSlot::QuarterPieces);
    controller->SetSprite(StageSlot::QuarterPieces, 2);
    EXPECT_EQ(PlayerProgress::GetStageSlotChoice(StageSlotName(StageSlot::QuarterPieces)), 2);
    auto stripes = engine::Resources::Load<engine::Sprite>("sprites/stage_QuarterPieces/stripes");
    ASSERT_TRUE(stripes);
    for (const auto& r : controller->get_PieceRenderers()) EXPECT_EQ(r->sprite(), stripes);

    for (int bad : {-1, 3}) {
        controller->SetSprite(StageSlot::QuarterPieces, bad);
        EXPECT_EQ(PlayerProgress::GetStageSlotChoice(StageSlotName(StageSlot::QuarterPieces)), 2) << bad;
        EXPECT_EQ(controller->get_PieceRenderers()[0]->sprite(), stripes);
    }
    controller->SetSprite(StageSlot::Wheel, 4);
    EXPECT_EQ(stage.wheel->skinRenderer->sprite(), engine::Resources::Load<engine::Sprite>("sprites/stage_Wheel/stars"));
    controller->SetSprite(StageSlot::Wheel, 5);
    EXPECT_EQ(PlayerProgress::GetStageSlotChoice(StageSlotName(StageSlot::Wheel)), 4);
    EXPECT_TRUE(world.Logged(engine::LogType::Error, "no skin 5 for Wheel"));
    EXPECT_TRUE(world.Logged(engine::LogType::Error, "no skin -1 for QuarterPieces"));
    EXPECT_TRUE(world.Logged(engine::LogType::Error, "no skin 3 for QuarterPieces"));
    EXPECT_TRUE(engine::PlayerPrefs::HasKey(key));
}

}  // namespace

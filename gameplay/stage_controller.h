// StageController: dresses the stage around the item wheel while music plays. It tints the
// stage from one of eight palettes chosen by the first character of the song's category (a
// two-second fade), walks the song's segments on real time and flips each new segment's
// label onto the wheel's label bubble, announces songs on the toast banner, has a known
// song's special character join the crowd the first time it plays, and applies the chosen
// stage skins.
//
//     StageController::Instance->ShowSongInfo(song);           // what the segment lookup calls
//     StageController::Instance->StartSequence("Ambient", {}); // only the palette
//     StageController::Instance->OnSongPlay();                  // the playing song chosen again
//     StageController::Instance->SetSprite(StageSlot::Wheel, 2);
//
// The scene's one instance is published in Awake, which also builds the four quarter pieces
// and gives the stage the K0 colours. While enabled it follows the music player's
// SegmentsReady (a new song: its special character, then ShowSongInfo) and Stopped (the walk
// stops). What callers rely on:
// - Palettes. A category reaches a palette through its first character once every TextA is
//   removed; a category that leaves no character, or whose character is no key, keeps the
//   colours as they are (part-way through a fade if one was stopped). The same key as the
//   last one chosen changes nothing; OnSongPlay forgets the key and fades to K0, so the next
//   category fades even to K0. A fade takes ColourFadeSteps steps of ColourStepSeconds (the
//   step added in single precision until 2 is reached) and ends exactly on the palette; a new
//   fade stops the running one and starts from the colours reached.
// - Segments. StartSequence with a non-empty list (re)starts the walk at segment 0 with a
//   zero pause offset; an empty or absent list leaves a running walk alone. Every
//   SegmentPollSeconds the walk reads the elapsed real time (minus the time the application
//   was paused) and passes at most one segment whose end lies behind it, so a lagging stage
//   catches up a segment per poll. Each segment passed whose label differs from the last one
//   flipped flips the label bubble (the first segment's label is never flipped): FlipSteps
//   steps of FlipStepSeconds shrinking, the new text, as many growing. The highlight shows
//   while the walk runs and hides as soon as the last segment becomes current (on stage look
//   0, which has no bubble, only the shared highlight flag is set and cleared). The flags and
//   start times of segments are not used.
// - Texts. A label "first:second" shows the label-part table's texts of both parts (a second
//   part equal to DroppedSecondPart counts as empty); any other label shows the empty text.
//   The artist-and-title toast is shown only while the game idles, for the song's whole
//   seconds; the category's message (keyed texts) only while it does not, for 30 seconds.
// - Specials. A song whose key (NormaliseArtist of the artist, SongKeySeparator, the
//   category's first character) is in the song table grants that tier; any other song one
//   time in 250, tier 10 one time in 4 and tier 9 otherwise; a song with an empty category
//   grants nothing. A grant turns the wheel to item 0 and has the crowd spawn the tier with
//   its alternate skin when the spin ends. Each tier is granted once in the stage's lifetime.
// - Skins. SetSprite stores the slot's choice and applies its sprite (slot 0 on every quarter
//   piece, slot 1 through the wheel). An index outside the slot's skins is logged and neither
//   stored nor applied; a missing sprite is logged after the choice is stored.
// - Missing scene parts (music player, clock, data tables, wheel, banner) are not guarded:
//   the engine logs the null reference and the call ends there.
#pragma once

#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/math/color.h"
#include "engine/scene/renderer.h"
#include "engine/script/mono_behaviour.h"
#include "music/song_data_protocol.h"
#include "music/song_record.h"
#include "music/song_segment.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The stage parts whose skin the player chooses. Each name is part of the skin's resource
// path and of its preference key.
enum class StageSlot : int { QuarterPieces = 0, Wheel = 1 };
const char* StageSlotName(StageSlot slot);

class StageController : public engine::MonoBehaviour {
    BW_OBJECT(StageController, engine::MonoBehaviour)
public:
    // ---- the colour table ------------------------------------------------------------------
    // One-character keys. K0 is the default key and the record placeholder, so a song whose
    // category is not known yet shows the default colours. K1 to K4 are the initials of the
    // built-in songs' categories (the song-data service knows those songs); K5 to K7 those of
    // other categories the game has messages for.
    static constexpr const char* K0 = "-";
    static constexpr const char* K1 = "E";
    static constexpr const char* K2 = "A";
    static constexpr const char* K3 = "F";
    static constexpr const char* K4 = "D";
    static constexpr const char* K5 = "P";
    static constexpr const char* K6 = "R";
    static constexpr const char* K7 = "C";
    static constexpr const char* NeutralKey = K0;
    static_assert(std::string_view(K0) == SongData::RecordPlaceholder);

    // Palette A colours sprite one, B every quarter piece, C sprite two.
    struct Palette {
        const char* key;
        engine::Color32 a, b, c;
    };
    static constexpr std::array<Palette, 8> Palettes = {{
        {K0, {130, 45, 45, 255}, {169, 84, 64, 255}, {204, 118, 81, 255}},
        {K1, {53, 56, 61, 255}, {118, 120, 128, 255}, {141, 143, 151, 255}},
        {K2, {58, 12, 58, 255}, {112, 41, 60, 255}, {149, 63, 64, 255}},
        {K3, {46, 38, 85, 255}, {65, 43, 98, 255}, {97, 56, 116, 255}},
        {K4, {107, 72, 53, 255}, {159, 126, 82, 255}, {187, 163, 99, 255}},
        {K5, {80, 89, 58, 255}, {114, 120, 71, 255}, {169, 178, 105, 255}},
        {K6, {45, 84, 79, 255}, {70, 123, 91, 255}, {103, 166, 106, 255}},
        {K7, {45, 61, 84, 255}, {55, 92, 104, 255}, {69, 124, 123, 255}},
    }};
    // The palette of a key, or none.
    static const Palette* FindPalette(std::string_view key);

    // ---- label texts -----------------------------------------------------------------------
    // The two parts of a segment label to display texts: the empty text, K1 to K7 as
    // themselves, then the section names and the section moods (a rest shows K0).
    static constexpr std::array<std::pair<const char*, const char*>, 27> LabelParts = {{
        {"", ""},
        {K1, K1}, {K2, K2}, {K3, K3}, {K4, K4}, {K5, K5}, {K6, K6}, {K7, K7},
        {"intro", "Intro"}, {"verse", "Verse"}, {"prechorus", "Pre-chorus"}, {"chorus", "Chorus"},
        {"bridge", "Bridge"}, {"outro", "Outro"}, {"rest", K0},
        {"calm", " \u00B7 calm"}, {"drift", " \u00B7 drift"}, {"drive", " \u00B7 drive"},
        {"groove", " \u00B7 groove"}, {"glow", " \u00B7 glow"}, {"peak", " \u00B7 peak"},
        {"break", " \u00B7 break"}, {"fade", " \u00B7 fade"}, {"build", " \u00B7 build"},
        {"drop", " \u00B7 drop"}, {"solo", " \u00B7 solo"}, {"hook", " \u00B7 hook"},
    }};
    // A second label part with this text shows nothing ("chorus:main" shows "Chorus").
    static constexpr const char* DroppedSecondPart = "main";

    // ---- song keys and texts ---------------------------------------------------------------
    // NormaliseArtist turns every TextA into TextB, drops every TextC and lower-cases; the
    // colour key drops every TextA from the category.
    static constexpr const char* TextA = " ";
    static constexpr const char* TextB = "_";
    static constexpr const char* TextC = ".";
    static constexpr const char* SongKeySeparator = "|";
    static constexpr const char* ToastSeparator = " - ";

    // ---- timing ----------------------------------------------------------------------------
    static constexpr float SegmentPollSeconds = 0.04f;
    static constexpr float ColourStepSeconds = 0.04f;
    static constexpr float ColourFadeLength = 2.0f;  // t runs to this; the lerp takes t x 0.5
    static constexpr int ColourFadeSteps = 51;       // what the float steps of 0.04 up to 2 give
    static constexpr float FlipStepSeconds = 0.02f;
    static constexpr float FlipDurationSeconds = 0.2f;
    static constexpr int FlipSteps = 5;  // duration x 0.5 / step, whole part
    static constexpr float CategoryMessageSeconds = 30.0f;

    // ---- specials --------------------------------------------------------------------------
    // A song outside the song table grants one time in RareSpecialOdds: RareTier one time in
    // RareTierOdds, else CommonRareTier.
    static constexpr int RareSpecialOdds = 250;
    static constexpr int RareTierOdds = 4;
    static constexpr int RareTier = 10;
    static constexpr int CommonRareTier = 9;
    // The song table: the key of each built-in song to its tier (song i gives tier i + 1); of
    // songs that share a key the first one's tier holds.
    static const std::map<std::string, int, std::less<>>& SongTable();

    // ---- skins -----------------------------------------------------------------------------
    // A skin sprite's resource path: the prefix, the slot's name, the separator, the skin.
    static constexpr const char* SkinPathPrefix = "sprites/stage_";
    static constexpr const char* SkinPathSeparator = "/";
    static constexpr std::array<const char*, 3> QuarterPieceSkins = {"plain", "tiles", "stripes"};
    static constexpr std::array<const char*, 5> WheelSkins = {"vinyl", "sun", "lattice", "rings", "stars"};

    // The scene's instance, published in Awake.
    static engine::Ref<StageController> Instance;

    // Set by the scene.
    engine::Ref<engine::SpriteRenderer> tintedSpriteOne;
    engine::Ref<engine::SpriteRenderer> tintedSpriteTwo;
    std::shared_ptr<engine::Prefab> quarterPiecePrefab;
    engine::Ref<engine::Transform> pieceParent;

    StageController() = default;
    // A copy takes the scene's wiring, not the built pieces or the walk.
    StageController(const StageController& other)
        : MonoBehaviour(other), tintedSpriteOne(other.tintedSpriteOne), tintedSpriteTwo(other.tintedSpriteTwo),
          quarterPiecePrefab(other.quarterPiecePrefab), pieceParent(other.pieceParent) {}

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationPause(bool paused) override;

    // The music player's SegmentsReady: stops the walk; with a current song, its special
    // character, then ShowSongInfo.
    void OnSegmentsReady();
    // The palette of the category and, with segments, the walk; then the idle toast.
    void ShowSongInfo(const SongRecord& song);
    void StartSequence(std::string_view category, const std::vector<SongSegment>* segments);
    void StartSequence(std::string_view category, const std::vector<SongSegment>& segments) {
        StartSequence(category, &segments);
    }
    // Only while a walk runs: stops it and hides the highlight.
    void StopSequence();
    void GrantSongCharacter(std::string_view artist, std::string_view category);
    // Forgets the colour key and fades to K0.
    void OnSongPlay();
    void SetSprite(StageSlot slot, int index);

    // Texts.
    static std::string NormaliseArtist(std::string_view artist);
    static std::string SongKey(std::string_view artist, std::string_view category);
    // The category's first character once every TextA is removed; empty when none is left.
    static std::string GetColourKey(std::string_view category);
    static std::string GetDisplayText(std::string_view label);

    // ---- state, for the panels and the tests ------------------------------------------------
    const std::vector<engine::Ref<engine::SpriteRenderer>>& get_PieceRenderers() const { return pieceRenderers_; }
    const std::string& get_ColourKey() const { return colourKey_; }
    // The key of the palette the running (or last) fade heads for.
    const std::string& get_TargetKey() const { return targetKey_; }
    bool get_TransitionRunning() const { return transitionRunning_; }
    bool get_SequenceRunning() const { return sequenceRunning_; }
    int get_SegmentIndex() const { return segmentIndex_; }
    float get_Elapsed() const { return elapsed_; }
    float get_PauseOffset() const { return pauseOffset_; }
    const std::string& get_CurrentLabel() const { return currentLabel_; }
    bool get_FlipRunning() const { return flipRunning_; }
    const std::vector<int>& get_GrantedSpecials() const { return grantedSpecials_; }

private:
    void BuildQuarterPieces();
    void ApplyPalette(const Palette& palette);
    void StartColourTransition(const Palette& palette);
    engine::Coroutine ColourTransitionRoutine(Palette palette);
    engine::Coroutine SegmentRoutine();
    void StartLabelFlip(std::string text);
    engine::Coroutine LabelFlipRoutine(std::string text);
    void ShowCategoryMessage(std::string_view category);
    void ShowToast(const std::string& text, float seconds);

    std::vector<engine::Ref<engine::SpriteRenderer>> pieceRenderers_;
    engine::CoroutineHandle segmentRoutine_;
    bool sequenceRunning_ = false;
    std::vector<SongSegment> segments_;
    int segmentIndex_ = -1;
    float startTime_ = -1.0f;
    engine::CoroutineHandle colourRoutine_;
    bool transitionRunning_ = false;
    std::string colourKey_;
    std::string targetKey_;
    std::vector<int> grantedSpecials_;
    float elapsed_ = 0.0f;
    float pauseOffset_ = 0.0f;
    std::string currentLabel_;
    bool flipRunning_ = false;
    engine::CoroutineHandle flipRoutine_;
};

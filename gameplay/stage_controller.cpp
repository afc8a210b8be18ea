/*
 * Turns music player events into stage visuals through three coroutines: one walks the song's
 * segments, one fades the colours and one flips the label. Each has a handle and a running flag
 * among the members, and the old run is stopped before a new one starts, since both would write
 * the same state. A ready song flows from OnSegmentsReady through GrantSongCharacter to
 * ShowSongInfo and StartSequence, which starts the walk and picks the palette; the walk in turn
 * starts flips. Awake must have run first, because fades and skins work on the piece renderers it
 * collects.
 */
#include "gameplay/stage_controller.h"

#include "engine/core/game_object.h"
#include "engine/graphics/sprite.h"
#include "engine/log/log.h"
#include "engine/random/random.h"
#include "engine/resources/resources.h"
#include "engine/runtime/text.h"
#include "engine/time/time.h"
#include "foundation/game_clock.h"
#include "foundation/game_config.h"
#include "foundation/game_data_tables.h"
#include "foundation/localization.h"
#include "foundation/player_progress.h"
#include "gameplay/item_wheel.h"
#include "music/built_in_songs.h"
#include "music/music_player.h"
#include "screens/toast_banner.h"
#include "ui/shared_highlight.h"

#include <algorithm>

using engine::Color32;
using engine::Ref;
using engine::Vector3;

namespace {

// The steps a fade takes: t grows by the step in single precision while below the length.
constexpr int CountFadeSteps() {
    int steps = 0;
    for (float t = 0.0f; t < StageController::ColourFadeLength; t += StageController::ColourStepSeconds) ++steps;
    return steps;
}
// Ties the constant to the loop in ColourTransitionRoutine, which adds the same float step: a
// changed length or step stops the build until the count is updated.
static_assert(CountFadeSteps() == StageController::ColourFadeSteps);
// The cast drops any fraction: 0.2 x 0.5 / 0.02 gives 5, while a duration of 0.25 would give 6 and
// fail here.
static_assert(static_cast<int>(StageController::FlipDurationSeconds * 0.5f / StageController::FlipStepSeconds) ==
              StageController::FlipSteps);

// The stage look (0 to 4): look 0 has no label bubble.
int StageLook() { return GameConfig::get_WheelStage(); }

Ref<SharedHighlight> Highlight() { return ItemWheel::Instance->get_Highlight(); }

// The first character (code point) of a text.
std::string FirstCharacter(std::string_view text) {
    // The decoder moves i past the first code point, so a character of several bytes is kept
    // whole. The max takes at least one byte even if i did not move.
    if (text.empty()) return {};
    std::size_t i = 0;
    engine::DecodeUtf8At(text, i);
    return std::string(text.substr(0, std::max<std::size_t>(i, 1)));
}

const std::string* FindLabelPart(std::string_view part) {
    // Built once, on the first lookup. The transparent comparison lets a string_view be looked up
    // without making a string, and since the table is never changed afterwards, the returned
    // pointers stay valid.
    static const std::map<std::string, std::string, std::less<>> table = [] {
        std::map<std::string, std::string, std::less<>> t;
        for (const auto& [spelling, text] : StageController::LabelParts) t.emplace(spelling, text);
        return t;
    }();
    auto found = table.find(part);
    return found == table.end() ? nullptr : &found->second;
}

}  // namespace

const char* StageSlotName(StageSlot slot) {
    switch (slot) {
        case StageSlot::QuarterPieces: return "QuarterPieces";
        case StageSlot::Wheel: return "Wheel";
    }
    return "Slot";
}

Ref<StageController> StageController::Instance;

// ---- tables ----------------------------------------------------------------------------------

const StageController::Palette* StageController::FindPalette(std::string_view key) {
    for (const Palette& p : Palettes)
        if (key == p.key) return &p;
    return nullptr;
}

const std::map<std::string, int, std::less<>>& StageController::SongTable() {
    static const std::map<std::string, int, std::less<>> table = [] {
        std::map<std::string, int, std::less<>> t;
        // A later song with the same key does not replace the first, because emplace leaves an
        // existing entry alone.
        for (std::size_t i = 0; i < BuiltInSongs::All.size(); ++i)
            t.emplace(SongKey(BuiltInSongs::All[i].artist, BuiltInSongs::All[i].category), static_cast<int>(i) + 1);
        return t;
    }();
    return table;
}

std::string StageController::NormaliseArtist(std::string_view artist) {
    // "The J. Band" becomes "The_J._Band", then "The_J_Band", then "the_j_band".
    return engine::ToLower(engine::Replace(engine::Replace(artist, TextA, TextB), TextC, ""));
}

std::string StageController::SongKey(std::string_view artist, std::string_view category) {
    // Only the artist is normalised: "The J. Band" with "Drum" gives "the_j_band|D". The category
    // keeps its case and its leading spaces here, unlike in GetColourKey.
    return NormaliseArtist(artist) + SongKeySeparator + FirstCharacter(category);
}

std::string StageController::GetColourKey(std::string_view category) {
    return FirstCharacter(engine::Replace(category, TextA, ""));
}

std::string StageController::GetDisplayText(std::string_view label) {
    const std::vector<std::string> parts = engine::Split(label, ':');
    if (parts.size() != 2) return {};
    const std::string second = parts[1] == DroppedSecondPart ? std::string() : parts[1];
    const std::string* a = FindLabelPart(parts[0]);
    const std::string* b = FindLabelPart(second);
    return a && b ? *a + *b : std::string();
}

// ---- lifecycle -------------------------------------------------------------------------------

void StageController::Awake() {
    Instance = this;
    BuildQuarterPieces();
}

void StageController::OnEnable() {
    MusicPlayer::add_SegmentsReady({this, &StageController::OnSegmentsReady});
    MusicPlayer::add_Stopped({this, &StageController::StopSequence});
}

void StageController::OnDisable() {
    MusicPlayer::remove_SegmentsReady({this, &StageController::OnSegmentsReady});
    MusicPlayer::remove_Stopped({this, &StageController::StopSequence});
}

void StageController::OnApplicationPause(bool paused) {
    // Worked example: start 100, elapsed 12 at the pause, back at 142. The offset becomes 142 -
    // 100 - 12 = 30, so a poll at 142.04 reads 12.04. It is assigned, not added to, because
    // elapsed_ already has earlier pauses taken out.
    if (paused) return;
    // The time away is added to the offset, so elapsed goes on from its value at the pause.
    pauseOffset_ = engine::Time::realtimeSinceStartup() - startTime_ - elapsed_;
}

void StageController::BuildQuarterPieces() {
    // One prefab serves all four quarters, turned by 0, 90, 180 and 270 degrees about the parent's
    // origin.
    for (int i = 0; i < 4; ++i) {
        auto piece = engine::Object::Instantiate(quarterPiecePrefab);
        piece->transform()->SetParent(pieceParent);
        piece->transform()->set_localPosition(Vector3::zero());
        piece->transform()->set_localScale(Vector3::one());
        piece->transform()->set_localEulerAngles({0.0f, 0.0f, 90.0f * static_cast<float>(i)});
    }
    // Collected once, after the pieces exist. Palettes and skins go through this list, so a piece
    // added later would get neither.
    pieceRenderers_ = pieceParent->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true);
    ApplyPalette(Palettes[0]);
}

// ---- songs -----------------------------------------------------------------------------------

void StageController::OnSegmentsReady() {
    // Comes before the song check, so the previous song's walk ends even when there is no current
    // song.
    StopSequence();
    auto song = MusicPlayer::instance->get_CurrentSong();
    if (!song) return;
    GrantSongCharacter(song->get_Artist(), song->category);
    ShowSongInfo(*song);
}

void StageController::ShowSongInfo(const SongRecord& song) {
    StartSequence(song.category, song.segments ? &*song.segments : nullptr);
    if (song.get_Title().empty() || song.get_Artist().empty()) return;
    // The duration is divided down from milliseconds and the cast drops the fraction: 215900 gives
    // 215 seconds.
    if (GameClock::Instance->get_IsIdle())
        ShowToast(song.get_Artist() + ToastSeparator + song.get_Title(),
                  static_cast<float>(static_cast<int>(song.get_Duration() / 1000.0f)));
}

void StageController::StartSequence(std::string_view category, const std::vector<SongSegment>* segments) {
    if (segments && !segments->empty()) {
        if (StageLook() < 1)
            SharedHighlight::highlightOn = true;
        else
            Highlight()->ShowAll();
        // The old walk must end before its list is replaced; two walks would both advance
        // segmentIndex_.
        if (sequenceRunning_) StopCoroutine(segmentRoutine_);
        segments_ = *segments;
        // Set before the coroutine starts, so that a walk that ends at once, as with a single
        // segment, has the last word on the flag.
        sequenceRunning_ = true;
        startTime_ = engine::Time::realtimeSinceStartup();
        pauseOffset_ = 0.0f;
        currentLabel_.clear();
        segmentRoutine_ = StartCoroutine(SegmentRoutine());
    }
    if (category.empty()) return;
    if (!GameClock::Instance->get_IsIdle() && GameDataTables::Instance->keyedTexts().ContainsKey(std::string(category)))
        ShowCategoryMessage(category);

    const std::string key = GetColourKey(category);
    // "Ambient" followed by "Acid" gives the key "A" twice, so the second leaves the colours, and
    // any fade towards them, undisturbed.
    if (key.empty() || key == colourKey_) return;
    if (transitionRunning_) StopCoroutine(colourRoutine_);
    if (const Palette* palette = FindPalette(key)) {
        colourKey_ = key;
        StartColourTransition(*palette);
    }
}

void StageController::StopSequence() {
    // A label flip under way is not stopped here; it runs to its end on its own.
    if (!sequenceRunning_) return;
    StopCoroutine(segmentRoutine_);
    sequenceRunning_ = false;
    if (StageLook() > 0)
        Highlight()->HideAll();
    else
        SharedHighlight::highlightOn = false;
}

engine::Coroutine StageController::SegmentRoutine() {
    segmentIndex_ = 0;
    // The size is cast before the subtraction, so an empty list gives -1 instead of wrapping
    // round. The last segment's end is not read: with three segments the loop ends once the index
    // is 2.
    while (segmentIndex_ < static_cast<int>(segments_.size()) - 1) {
        co_yield engine::WaitForSeconds(SegmentPollSeconds);
        elapsed_ = engine::Time::realtimeSinceStartup() - startTime_ - pauseOffset_;
        // With ends at 10, 20 and 30 and 25 seconds elapsed, this poll moves from segment 0 to 1
        // and the next one from 1 to 2.
        if (elapsed_ <= segments_[static_cast<std::size_t>(segmentIndex_)].get_End()) continue;
        ++segmentIndex_;
        if (StageLook() < 1) continue;
        const std::string& label = segments_[static_cast<std::size_t>(segmentIndex_)].get_Label();
        // Compares the raw labels, so two neighbouring segments with the same label cause one flip
        // at most. StartSequence clears currentLabel_ so that the last song's label cannot
        // suppress a flip in the new one.
        if (label == currentLabel_) continue;
        currentLabel_ = label;
        StartLabelFlip(GetDisplayText(label));
    }
    if (StageLook() >= 1) Highlight()->HideAll();
    sequenceRunning_ = false;
}

void StageController::StartLabelFlip(std::string text) {
    if (flipRunning_) StopCoroutine(flipRoutine_);
    flipRunning_ = true;
    flipRoutine_ = StartCoroutine(LabelFlipRoutine(std::move(text)));
}

// Takes the text by value because the coroutine outlives the call that started it. The scale runs
// 0.8, 0.6, 0.4, 0.2, 0, the text changes while nothing is visible, and the scale then runs from
// 0.2 back to 1.
engine::Coroutine StageController::LabelFlipRoutine(std::string text) {
    Ref<SharedHighlight> highlight = Highlight();
    const float n = static_cast<float>(FlipSteps);
    for (int i = 1; i <= FlipSteps; ++i) {
        highlight->targetB->transform()->set_localScale(Vector3::one() * ((n - static_cast<float>(i)) / n));
        co_yield engine::WaitForSeconds(FlipStepSeconds);
    }
    highlight->label->set_text(std::move(text));
    for (int i = 1; i <= FlipSteps; ++i) {
        highlight->targetB->transform()->set_localScale(Vector3::one() * (static_cast<float>(i) / n));
        co_yield engine::WaitForSeconds(FlipStepSeconds);
    }
    flipRunning_ = false;
}

void StageController::ShowCategoryMessage(std::string_view category) {
    if (GameClock::Instance->get_IsIdle()) return;
    // Relies on StartSequence having found the key with ContainsKey.
    const MessageRecord& record = GameDataTables::Instance->keyedTexts().At(std::string(category));
    ShowToast(Localization::Get(record.get_FirstTextKey().value_or("")), CategoryMessageSeconds);
}

void StageController::ShowToast(const std::string& text, float seconds) { ToastBanner::Instance->Show(text, seconds); }

void StageController::GrantSongCharacter(std::string_view artist, std::string_view category) {
    // The key needs the category's first character; a song without a category grants nothing.
    if (category.empty()) return;
    int id = 0;
    const auto& table = SongTable();
    if (auto found = table.find(SongKey(artist, category)); found != table.end()) {
        id = found->second;
    } else {
        // A song outside the table therefore yields tier 10 once in 1000 tries (1/250 x 1/4) and
        // tier 9 three times in 1000.
        if (engine::Random::Range(0, RareSpecialOdds) != 0) return;
        id = engine::Random::Range(0, RareTierOdds) == 0 ? RareTier : CommonRareTier;
    }
    // Checked after the roll, so rolling a tier already granted gives nothing; there is no second
    // roll.
    if (std::find(grantedSpecials_.begin(), grantedSpecials_.end(), id) != grantedSpecials_.end()) return;
    // The wheel turns to its stage object; when the spin ends the crowd spawns the character.
    ItemWheel::Instance->SpinToItem(0, false, id);
    grantedSpecials_.push_back(id);
}

// ---- colours ---------------------------------------------------------------------------------

void StageController::OnSongPlay() {
    // Without this, a next category with the same key as before would be taken as unchanged and
    // the stage would stay on K0.
    colourKey_.clear();
    transitionRunning_ = true;
    StopCoroutine(colourRoutine_);
    StartColourTransition(Palettes[0]);
}

void StageController::StartColourTransition(const Palette& palette) {
    transitionRunning_ = true;
    targetKey_ = palette.key;
    // Callers stop a running fade first; this only overwrites the handle, after which the old fade
    // could no longer be stopped.
    colourRoutine_ = StartCoroutine(ColourTransitionRoutine(palette));
}

engine::Coroutine StageController::ColourTransitionRoutine(Palette palette) {
    const Color32 startOne = tintedSpriteOne->color();
    const Color32 startTwo = tintedSpriteTwo->color();
    // The pieces always share one colour, so the first stands for all. With no pieces the target
    // is used, which avoids reading the front of an empty list.
    const Color32 startPiece = pieceRenderers_.empty() ? palette.b : Color32(pieceRenderers_.front()->color());
    float t = 0.0f;
    while (t < ColourFadeLength) {
        t += ColourStepSeconds;
        co_yield engine::WaitForSeconds(ColourStepSeconds);
        // Halving t turns the two-second run into a fraction: at t = 1, fading from K0 to K1 takes
        // sprite one's red about halfway from 130 to 53. The last step lands slightly above 1, and
        // ApplyPalette then sets the exact colours.
        tintedSpriteOne->set_color(Color32::Lerp(startOne, palette.a, t * 0.5f));
        tintedSpriteTwo->set_color(Color32::Lerp(startTwo, palette.c, t * 0.5f));
        const engine::Color piece = Color32::Lerp(startPiece, palette.b, t * 0.5f);
        for (const auto& r : pieceRenderers_) r->set_color(piece);
    }
    ApplyPalette(palette);
    transitionRunning_ = false;
}

void StageController::ApplyPalette(const Palette& palette) {
    tintedSpriteOne->set_color(palette.a);
    tintedSpriteTwo->set_color(palette.c);
    for (const auto& r : pieceRenderers_) r->set_color(palette.b);
}

// ---- skins -----------------------------------------------------------------------------------

void StageController::SetSprite(StageSlot slot, int index) {
    const std::string name = StageSlotName(slot);
    std::optional<std::string> skin;
    if (slot == StageSlot::QuarterPieces || slot == StageSlot::Wheel) {
        const bool pieces = slot == StageSlot::QuarterPieces;
        const int count = pieces ? static_cast<int>(QuarterPieceSkins.size()) : static_cast<int>(WheelSkins.size());
        // A bad index is refused before it is stored, so a saved choice always applies.
        if (index < 0 || index >= count) {
            engine::Debug::LogError("StageController: no skin " + std::to_string(index) + " for " + name);
            return;
        }
        skin = pieces ? QuarterPieceSkins[static_cast<std::size_t>(index)] : WheelSkins[static_cast<std::size_t>(index)];
    }
    PlayerProgress::SetStageSlotChoice(name, index);
    if (!skin) return;

    // The Wheel slot with index 2 gives "sprites/stage_Wheel/lattice".
    const std::string path = std::string(SkinPathPrefix) + name + SkinPathSeparator + *skin;
    auto sprite = engine::Resources::Load<engine::Sprite>(path);
    // The sprite shown before stays in place, although the new choice is already stored.
    if (!sprite) {
        engine::Debug::LogError("StageController: the skin sprite " + path + " is missing");
        return;
    }
    if (slot == StageSlot::QuarterPieces)
        for (const auto& r : pieceRenderers_) r->set_sprite(sprite);
    else
        ItemWheel::Instance->SetSkinSprite(sprite);
}
